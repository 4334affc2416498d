/*
 * Turns a writer's failure into an EExport with a Dutch message, while the technical cause also
 * goes to the log together with the path.
 */
#include "gradesheet/export/writerfailure.h"

#include "gradesheet/export/exportoptions.h"
#include "opf/log.h"

namespace gradesheet {

void WriterFailed(const std::string& path, const std::string& cause) {
    opf::LogError("Rekenblad schrijven naar \"" + path + "\" mislukt: " + cause);
    throw EExport("Het rekenblad kon niet worden weggeschreven (" + cause + ").");
}

void CheckSheetSize(int rows, int columns, int maxRows, int maxColumns) {
    // Rows are checked before columns, and a count equal to the maximum passes.
    if (rows > maxRows) {
        throw EExport("Het rekenblad heeft meer rijen dan dit bestandsformaat toelaat (hoogstens " +
                      std::to_string(maxRows) + ").");
    }
    if (columns > maxColumns) {
        throw EExport(
            "Het rekenblad heeft meer kolommen dan dit bestandsformaat toelaat (hoogstens " +
            std::to_string(maxColumns) + ").");
    }
}

}  // namespace gradesheet

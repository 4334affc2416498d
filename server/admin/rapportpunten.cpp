/*
 * Turns a list of report marks into the JSON text of the administration's report-mark call and
 * sends it through the web client. It also computes a mark as a percentage in fixed-point
 * arithmetic. Strings are written by hand as Windows-1252 bytes, and numbers as the shortest text
 * that reads back as the same double.
 */
#include "server/admin/rapportpunten.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/util/statusstack.h"
#include "model/util/wautils.h"
#include "opf/exceptions.h"
#include "opf/fixed.h"
#include "server/admin/scorelonsynchro.h"
#include "server/web/jsonutil.h"
#include "server/website/commwebsite.h"

namespace server {

namespace {

/// The shortest decimal text that reads back as the same double.
std::string NumberText(double value) {
    // JSON has no literal for NaN or infinity, so such a mark stops the whole list before anything
    // is sent.
    if (!std::isfinite(value)) throw opf::EConvertError("Invalid mark value for the report");
    // The shortest round-trip form of any double fits well within 32 characters, so the error from
    // std::to_chars is not checked.
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    (void)error;
    return std::string(text, end);
}

}  // namespace

opf::Fixed RapportPercentage(opf::Fixed waarde, opf::Fixed maximum) {
    // Multiplying before dividing keeps the only rounding in the division. For example, 8.3 of 20
    // gives 830 / 20 = 41.5.
    return waarde * opf::Fixed(100) / maximum;
}

std::string Win1252JSONString(std::string_view utf8) {
    const std::string bytes = model::UTF8ToWin1252(utf8, '?');
    std::string result = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The switch tests the plain char, but the range test below uses the unsigned byte. Where
        // char is signed, bytes of 128 and above would be negative and would wrongly count as
        // control characters.
        switch (c) {
            case '"': result += "\\\""; break;
            case '\\': result += "\\\\"; break;
            case '\b': result += "\\b"; break;
            case '\f': result += "\\f"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    result += escape;
                } else {
                    result += c;
                }
        }
    }
    return result + "\"";
}

std::string PuntDataListJSON(const TPuntDataList& marks) {
    std::string json = "[";
    for (int i = 0; i < marks.Count(); ++i) {
        const TPuntData& mark = *marks.GetItem(i);
        if (i > 0) json += ",";
        json += "{\"PeriodeID\":" + std::to_string(mark.PeriodeID()) +
                ",\"VakonderdeelID\":" + std::to_string(mark.VakonderdeelID()) +
                ",\"LeerlingID\":" + std::to_string(mark.LeerlingID()) +
                ",\"LoopbaanID\":" + std::to_string(mark.LoopbaanID()) +
                ",\"Punt\":" + NumberText(mark.Punt()) +
                ",\"Commentaar\":" + Win1252JSONString(mark.Commentaar()) + "}";
    }
    return json + "]";
}

void TWebSiteComm::SetRapportPunten(const TPuntDataList* marks) {
    // A null or empty list sends nothing and opens no status line.
    if (marks == nullptr || marks->Count() == 0) return;
    model::StatusScope status("Doorsturen rapportpunt");
    const std::string data = PuntDataListJSON(*marks);
    webClient_->CallRPCText("ScorelonAPI", "SetRapportPunten", data);
}

}  // namespace server

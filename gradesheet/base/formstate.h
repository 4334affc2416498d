#pragma once

// Where a window's placement lives in the settings file: one section per
// window class ("TIngavePuntenForm"), keys made of the window's name, "_" and
// the property ("IngavePuntenForm_Left"). Fixed-size windows keep only their
// position, sizeable ones also their height and width.

#include <optional>
#include <string>
#include <string_view>

namespace model {
class IniFile;
}

namespace gradesheet {

/// The names a window is kept under.
struct TFormNames {
    std::string className;      ///< the section, e.g. "TMainForm"
    std::string componentName;  ///< the key prefix, e.g. "MainForm"
};

/// A window's stored placement; a missing key stays empty.
struct TFormPlacement {
    std::optional<int> left, top, width, height;

    /// True when a left edge is stored: the window then takes its stored
    /// position instead of its designed one (such as centred).
    bool HasPosition() const { return left.has_value(); }
};

/// componentName + "_" + property.
std::string FormStateKey(std::string_view componentName, std::string_view property);

/// The properties a window keeps: "Left;Top" appended to existing (with a
/// ";" between when it is not empty), and ";Height;Width" for a sizeable one.
std::string SessionProperties(std::string_view existing, bool sizeable);

/// Reads the stored placement; the size only for a sizeable window. A value
/// that is not a whole number counts as missing.
TFormPlacement ReadFormPlacement(const model::IniFile& ini, const TFormNames& names, bool sizeable);
/// Writes the values that are set, as whole numbers.
void WriteFormPlacement(model::IniFile& ini, const TFormNames& names,
                        const TFormPlacement& placement);

/// The same on the file itself: a missing or unreadable file gives nothing;
/// Store loads the file first (keeping every other section) and answers
/// whether it could be written. Neither throws; failures are logged.
TFormPlacement LoadFormPlacement(const std::string& fileName, const TFormNames& names,
                                 bool sizeable);
bool StoreFormPlacement(const std::string& fileName, const TFormNames& names,
                        const TFormPlacement& placement);

}  // namespace gradesheet

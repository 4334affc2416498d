/*
 * Reads and writes a window's position and size in the settings file. FormStateKey builds each
 * key, and ReadFormPlacement and WriteFormPlacement work on an already open IniFile.
 * LoadFormPlacement and StoreFormPlacement wrap them with opening the file and with turning
 * failures into a log warning.
 */
#include "gradesheet/base/formstate.h"

#include <exception>

#include "model/settings/inifile.h"
#include "opf/log.h"

namespace gradesheet {

namespace {

std::optional<int> ReadOptional(const model::IniFile& ini, const std::string& section,
                                const std::string& key) {
    int value = 0;
    // A missing key reads as "" and fails to parse like any non-number, so both leave the field
    // empty.
    if (!model::IniFile::TryParseInt(ini.ReadString(section, key, ""), value)) return std::nullopt;
    return value;
}

}  // namespace

// Example: FormStateKey("MainForm", "Left") is "MainForm_Left".
std::string FormStateKey(std::string_view componentName, std::string_view property) {
    std::string key(componentName);
    key += '_';
    key += property;
    return key;
}

std::string SessionProperties(std::string_view existing, bool sizeable) {
    std::string result(existing);
    // Example: SessionProperties("", true) is "Left;Top;Height;Width", and
    // SessionProperties("Caption", false) is "Caption;Left;Top".
    result += result.empty() ? "Left;Top" : ";Left;Top";
    if (sizeable) result += ";Height;Width";
    return result;
}

TFormPlacement ReadFormPlacement(const model::IniFile& ini, const TFormNames& names,
                                 bool sizeable) {
    const std::string& section = names.className;
    TFormPlacement p;
    p.left = ReadOptional(ini, section, FormStateKey(names.componentName, "Left"));
    p.top = ReadOptional(ini, section, FormStateKey(names.componentName, "Top"));
    if (sizeable) {
        p.height = ReadOptional(ini, section, FormStateKey(names.componentName, "Height"));
        p.width = ReadOptional(ini, section, FormStateKey(names.componentName, "Width"));
    }
    return p;
}

void WriteFormPlacement(model::IniFile& ini, const TFormNames& names,
                        const TFormPlacement& placement) {
    const auto write = [&](const char* property, const std::optional<int>& value) {
        // An empty value writes nothing, so its key keeps whatever the file already held.
        if (value)
            ini.WriteInteger(names.className, FormStateKey(names.componentName, property), *value);
    };
    write("Left", placement.left);
    write("Top", placement.top);
    write("Height", placement.height);
    write("Width", placement.width);
}

TFormPlacement LoadFormPlacement(const std::string& fileName, const TFormNames& names,
                                 bool sizeable) {
    try {
        const model::IniFile ini(fileName);
        return ReadFormPlacement(ini, names, sizeable);
    } catch (const std::exception& e) {
        opf::LogWarning("Window placement of " + names.className + " not read: " + e.what());
        // An empty placement makes the window keep its designed position and size.
        return {};
    }
}

bool StoreFormPlacement(const std::string& fileName, const TFormNames& names,
                        const TFormPlacement& placement) {
    try {
        model::IniFile ini(fileName);
        WriteFormPlacement(ini, names, placement);
        // Only UpdateFile puts the changes on disk; a failure here also lands in the catch.
        ini.UpdateFile();
        return true;
    } catch (const std::exception& e) {
        opf::LogWarning("Window placement of " + names.className + " not written: " + e.what());
        return false;
    }
}

}  // namespace gradesheet

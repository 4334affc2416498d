#pragma once

/// Plain stored properties of the administration data carriers: a getter
/// named after the property and a setter "Set" + name that only stores.
/// Values (numbers, enumerations, dates) are passed by value, texts by
/// reference; the property tables of the carriers bind both.
#define SCORELON_CARRIER_VALUE(Type, Name)          \
public:                                             \
    Type Name() const { return Name##_; }           \
    void Set##Name(Type value) { Name##_ = value; } \
                                                    \
private:                                            \
    Type Name##_{};

#define SCORELON_CARRIER_TEXT(Name)                               \
public:                                                           \
    const std::string& Name() const { return Name##_; }           \
    void Set##Name(const std::string& value) { Name##_ = value; } \
                                                                  \
private:                                                          \
    std::string Name##_;

#pragma once

#include <string>
#include <vector>

namespace opf {

/// One validation error: the property it is about and the user text.
struct ObjectError {
    std::string property;
    std::string message;
};

/// The errors an object's validation collects, in the order found.
class ErrorList {
public:
    void Clear() { items_.clear(); }
    void Add(std::string property, std::string message) {
        items_.push_back({std::move(property), std::move(message)});
    }
    bool Empty() const { return items_.empty(); }
    std::size_t Count() const { return items_.size(); }
    const ObjectError& operator[](std::size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    /// The messages joined by line breaks.
    std::string AsText() const {
        std::string text;
        for (const auto& e : items_) {
            if (!text.empty()) text += '\n';
            text += e.message;
        }
        return text;
    }

private:
    std::vector<ObjectError> items_;
};

}  // namespace opf

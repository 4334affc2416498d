#pragma once

// The window pictures program's shared parts: what a set of pictures gets to
// work with, the one way to render a window, and the registry through which
// each file of pictures (pictures_*.cpp) adds its windows.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace model {
class TEnvironment;
}
namespace fakesite {
class FakeSite;
}
namespace gradesheet {
class ScriptedPrompts;
}

namespace pictures {

/// What a set of pictures works with. When the sets run, the demo grade
/// book is open and current (loaded from the demo site through the real
/// roads), the website operations are logged in.
struct Context {
    model::TEnvironment& env;
    gradesheet::ScriptedPrompts& prompts;
    fakesite::FakeSite& site;
    QString folder;
};

/// Lays the window out, shows it offscreen, writes "<name>.png" into the
/// context's folder and hides the window again; false when not written.
bool Render(QWidget& window, const Context& context, const QString& name);

/// A set of pictures: the names it writes (without ".png") and the function
/// that writes them, which answers false when any could not be made.
struct PictureSet {
    std::vector<std::string> names;
    std::function<bool(Context&)> draw;
};

/// The sets registered so far, in registration order.
std::vector<PictureSet>& Registered();

/// Registers a set at start-up: `static pictures::Registration r{{...}, fn};`
struct Registration {
    Registration(std::vector<std::string> names, std::function<bool(Context&)> draw);
};

}  // namespace pictures

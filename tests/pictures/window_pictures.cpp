// Renders each window of the program, filled with demo data, to a PNG file,
// so that a reviewer can look at every window without a display:
//
//     window_pictures OUTPUT_FOLDER [DEMO_DATA_FILE]
//     window_pictures --list        prints the name of every picture
//
// Run it with QT_QPA_PLATFORM=offscreen (scripts/pictures.sh does). The demo
// school website runs in-process on a free loopback port; the main window
// logs in to it and opens its demo grade book through the real roads. Each
// file written is printed; the exit code is 1 when any picture could not be
// made. The windows of the grade book register their pictures in files of
// their own (pictures_*.cpp, see pictures.h).

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/core/startup.h"
#include "app/core/translations.h"
#include "app/windows/mainform.h"
#include "app/windows/selectscorelonform.h"
#include "demo/demoschool.h"
#include "fakesite/fakesite.h"
#include "gradesheet/base/initform.h"
#include "gradesheet/base/scriptedprompts.h"
#include "gradesheet/login/websiteloginform.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "model/util/statusstack.h"
#include "pictures.h"
#include "server/website/commwebsite.h"

namespace {

/// The pictures of the start-up windows, drawn here.
const std::vector<std::string> kOwnPictures = {"login", "selection", "selection-all-years",
                                               "main-empty", "main"};

bool Render(QWidget& window, const QString& folder, const QString& name) {
    window.adjustSize();
    window.show();
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name + ".png");
    const bool written = window.grab().save(file, "PNG");
    window.hide();
    std::cout << (written ? "" : "NOT WRITTEN: ") << file.toStdString() << "\n";
    return written;
}

/// The demo site's grade books with a few more, of this and earlier years.
void AddDemoBooks(fakesite::FakeSite& site, int year) {
    std::vector<fakesite::Json> books = site.Records("scorelon");
    books.push_back({{"ID", 2}, {"Naam", "5A Wiskunde"}, {"Schooljaar", year}});
    books.push_back({{"ID", 3}, {"Naam", "6B Fysica"}, {"Schooljaar", year}});
    books.push_back({{"ID", 4}, {"Naam", "5A Wiskunde"}, {"Schooljaar", year - 1}});
    site.SetRecords("scorelon", std::move(books));
}

int Run(const QString& folder, const std::string& dataFile) {
    // Windows are placed as on a full-HD desktop, not squeezed into the
    // offscreen platform's small screen.
    const gradesheet::ScopedScreenAreas desktop({QRect(0, 0, 1920, 1050)});
    QTemporaryDir config;
    model::TEnvironment::SetConfigDirOverride(config.path().toStdString() + "/");
    fakesite::Options options;
    options.user = "demo";
    options.password = "demo";
    options.userName = "Demo Leerkracht";
    fakesite::FakeSite site(options);
    // The demo school as the demo website serves it this school year.
    const int year = model::TEnvironment::CurrentSchooljaar();
    demo::LoadDemoSchool(site, dataFile, year);
    AddDemoBooks(site, year);
    site.Start();

    app::AppStart({}, nullptr);
    app::RegisterAll();
    model::TEnvironment& env = *model::GetEnvironment();
    env.SetSyncWebSite(site.BaseUrl());
    env.SetSyncUser(options.user);
    env.SetSyncPassword(options.password);
    env.SetLoginTypes({model::ltUser, model::ltOffice365});
    env.SetSyncLoginType(model::ltUser);

    gradesheet::ScriptedPrompts prompts;
    bool ok = true;
    {
        gradesheet::TWebsiteLoginForm login(env, prompts);
        login.SetReason("Scorelon openen");
        ok = Render(login, folder, "login") && ok;
    }
    {
        app::SelectScorelonPresenter presenter(
            env, prompts, [](server::TAvailableScorelonList& list) { list.Read(); },
            [](std::int64_t, const gradesheet::BusyHook&) { return true; });
        app::TSelectScorelonForm selection(presenter);
        selection.Prepare();
        ok = Render(selection, folder, "selection") && ok;
        selection.ToonAlleBox()->setChecked(true);
        ok = Render(selection, folder, "selection-all-years") && ok;
    }
    {
        app::MainServices services = app::DefaultMainServices(prompts);
        services.openWindowCount = [] { return 1; };
        services.selectScorelon = [year](bool) {
            return app::ScorelonChoice{false, "Demo scorelonje", year, 1};
        };
        app::TMainForm main(env, services);
        ok = Render(main, folder, "main-empty") && ok;
        main.Presenter().OpenScorelon(false);
        main.Refresh();
        ok = Render(main, folder, "main") && ok;
        pictures::Context context{env, prompts, site, folder};
        for (pictures::PictureSet& set : pictures::Registered()) {
            try {
                ok = set.draw(context) && ok;
            } catch (const std::exception& e) {
                std::cerr << "window_pictures: " << set.names.front() << ": " << e.what() << "\n";
                ok = false;
            }
        }
        app::CloseDatabank();
    }
    server::FreeWebSiteComm();
    return ok ? 0 : 1;
}

}  // namespace

namespace pictures {

bool Render(QWidget& window, const Context& context, const QString& name) {
    return ::Render(window, context.folder, name);
}

std::vector<PictureSet>& Registered() {
    static std::vector<PictureSet> sets;
    return sets;
}

Registration::Registration(std::vector<std::string> names, std::function<bool(Context&)> draw) {
    Registered().push_back({std::move(names), std::move(draw)});
}

}  // namespace pictures

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const std::string& name : kOwnPictures) std::cout << name << "\n";
        for (const pictures::PictureSet& set : pictures::Registered())
            for (const std::string& name : set.names) std::cout << name << "\n";
        return 0;
    }
    QApplication application(argc, argv);
    app::LoadQtTranslations(application);
    if (argc < 2) {
        std::cerr << "usage: window_pictures OUTPUT_FOLDER [DEMO_DATA_FILE] | --list\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const std::string dataFile = argc > 2 ? argv[2] : SCORELON_DEMO_DATA;
    model::InitStatusStack();
    try {
        const int result = Run(folder, dataFile);
        model::DoneStatusStack();
        return result;
    } catch (const std::exception& e) {
        std::cerr << "window_pictures: " << e.what() << "\n";
        return 1;
    }
}

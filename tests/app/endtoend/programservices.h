#pragma once

// The main window's services as the program fills them, without windows:
// the program's website objects and current-definition operations; the
// person's parts (login dialog, selection) are left to the test.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/databank.h"
#include "app/core/keyring.h"
#include "app/windows/mainpresenter.h"
#include "app/windows/selectscorelonpresenter.h"
#include "model/settings/config.h"
#include "opf/persistence.h"
#include "server/rest/availablescorelon.h"
#include "server/website/commwebsite.h"

namespace endtoend {

/// A keyring service that never answers, as on a desktop without one.
class NoKeyring : public app::KeyringBackend {
public:
    Status Read(const std::string&, std::string&) override { return Status::Unavailable; }
    Status Write(const std::string&, const std::string&) override { return Status::Unavailable; }
    Status Remove(const std::string&) override { return Status::Unavailable; }
};

/// The program's own services around `prompts` (not owned); no login dialog
/// and no selection yet.
inline app::MainServices ProgramServices(gradesheet::Prompts& prompts) {
    app::MainServices services;
    services.prompts = &prompts;
    services.newComm = [] { return std::make_unique<server::TWebSiteComm>(); };
    services.sharedComm = []() -> server::TWebSiteComm& { return server::GetWebSiteComm(); };
    services.busyShown = [] { return false; };
    services.openWindowCount = [] { return 1; };
    services.selectDatabank = [](bool& force) { return app::SelectDatabank(force); };
    services.loadDatabank = [](model::TDatabank& d) { return app::LoadDatabank(d); };
    services.closeDatabank = [] { app::CloseDatabank(); };
    services.currentDatabank = [] { return app::CurrentDatabank(); };
    services.createDefaultConfiguratie = [] { app::CreateDefaultConfiguratie(); };
    services.connectDatabase = [] {
        opf::PersistenceLayers& layers = opf::GPersistenceLayers();
        if (!layers.IsConnected("scorelon")) layers.ConnectDatabase("scorelon", "", "", "");
    };
    return services;
}

/// The selection window's rules over the website's list, with the teacher's
/// choice: `newName` when not empty, else the grade book named `choose`.
/// `offered` receives the names the window showed.
inline std::optional<app::ScorelonChoice> SelectFromWebsite(gradesheet::Prompts& prompts,
                                                            bool showAll, const std::string& choose,
                                                            const std::string& newName,
                                                            std::vector<std::string>& offered) {
    app::SelectScorelonPresenter selection(
        *model::GetEnvironment(), prompts,
        [](server::TAvailableScorelonList& list) { list.Read(); }, nullptr);
    selection.SetToonAlle(showAll);
    selection.Show();
    offered.clear();
    for (const server::TAvailableScorelon* book : selection.Shown())
        offered.push_back(book->Description());
    selection.SetNew(!newName.empty());
    selection.SetName(newName);
    for (int i = 0; newName.empty() && i < static_cast<int>(selection.Shown().size()); ++i)
        if (selection.Shown()[i]->Description() == choose) selection.SetSelected(i);
    if (!selection.Validate()) return std::nullopt;
    return selection.Choice();
}

}  // namespace endtoend

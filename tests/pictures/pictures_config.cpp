// The configuration window's pages, with the demo grade book open and
// without a grade book, and its entry dialog.

#include <QTabWidget>
#include <QTableView>

#include "app/config/configuratieform.h"
#include "app/config/configuratiepresenter.h"
#include "app/config/editparameterform.h"
#include "gradesheet/base/scriptedprompts.h"
#include "model/scorelon.h"
#include "model/settings/config.h"
#include "pictures.h"

namespace {

// Draws the configuration window in three states and then the parameter dialog, each in its own
// block so that its presenter and window are destroyed before the next block starts. The first
// window shows the demo book's configuration on several pages and with a selected row, the second
// has no configuration set, and the third block edits one entry. Every render feeds one running
// result.
bool DrawConfig(pictures::Context& context) {
    model::TConfiguratie* configuratie = model::GetScorelon()->Configuratie();
    // This callback turns down every request for the edit dialog, so the window never opens one
    // while it is drawn.
    const app::EditParameterDialogFn noDialog = [](app::EditParameterPresenter&) { return false; };
    bool ok = true;
    {
        app::ConfiguratiePresenter presenter(context.env, context.prompts, noDialog);
        presenter.SetConfiguratie(configuratie);
        app::TConfiguratieForm window(presenter);
        const char* names[] = {"configuratie-kleuren", "configuratie-beoordelingen",
                               "configuratie-afwezigheden"};
        for (int page = 0; page < 3; ++page) {
            window.Pages()->setCurrentIndex(page);
            // Render comes before `&& ok`, so it still runs after an earlier failure and every
            // page gets its picture.
            ok = pictures::Render(window, context, names[page]) && ok;
        }
        window.Pages()->setCurrentIndex(1);
        // Page 1 is made current first, so the grid where row 3 is selected is the one on screen.
        window.Grid(app::CodeTable::TypeBeoordeling)->selectRow(3);
        ok = pictures::Render(window, context, "configuratie-beoordelingen-gekozen") && ok;
        window.Pages()->setCurrentIndex(4);
        ok = pictures::Render(window, context, "configuratie-programma") && ok;
    }
    {
        // SetConfiguratie is not called here, so this window is drawn with no configuration.
        app::ConfiguratiePresenter presenter(context.env, context.prompts, noDialog);
        app::TConfiguratieForm window(presenter);
        ok = pictures::Render(window, context, "configuratie-zonder-scorelon") && ok;
    }
    {
        model::TCodeKleur* entry = configuratie->TypeBeoordelingen().FindByCode("GRTTS");
        // If there is no entry with code GRTTS, the function returns false at once and drops the
        // results gathered so far.
        if (!entry) return false;
        app::EditParameterPresenter presenter(*entry, context.prompts);
        app::TEditParameterForm dialog(presenter);
        ok = pictures::Render(dialog, context, "configuratie-parameter") && ok;
        presenter.Finish(false);
    }
    return ok;
}

// These seven names are the same ones DrawConfig passes to Render.
const pictures::Registration configRegistration{
    {"configuratie-kleuren", "configuratie-beoordelingen", "configuratie-afwezigheden",
     "configuratie-beoordelingen-gekozen", "configuratie-programma", "configuratie-zonder-scorelon",
     "configuratie-parameter"},
    DrawConfig};

}  // namespace

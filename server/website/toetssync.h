#pragma once

#include <memory>
#include <string_view>

#include "model/modelfwd.h"
#include "model/puntvalue.h"
#include "server/website/toetsconflict.h"

/// Bringing the test columns of a grade book in line with the website's
/// resource "scorelontoets", and reading the website's columns as plain
/// objects. Nothing in the program calls them yet; the test-conflict window
/// shows the kind of list the resolve callback receives.
namespace server {

class TWebSiteComm;

/// Synchronises the columns of `groep`, or of every group of the grade book
/// when it is nullptr:
/// 1. a local column stored on the website (positive ID) that the website no
///    longer lists is marked deleted, saved, its marks are taken out of the
///    grade book's mark list and freed, and the column is freed;
/// 2. a website column whose code a local column of the same subject
///    already has is a conflict: without `resolve` the synchronisation stops
///    here; otherwise `resolve` gets the list and the continue flag (false on
///    entry), the columns it leaves out are dropped from the website's list,
///    the local columns to rename get their new code and are saved, and the
///    flag decides whether to go on;
/// 3. every website column is found by ID or created (its group and subject
///    must exist locally), mapped and saved when dirty; links to following
///    columns are made after all columns are there.
/// Shows the progress of "Toetsen ophalen van website" and pops it also on
/// failure. Throws EScorelon "Onbekend toets type: %s", "Toets remote groep
/// ID (%d) bestaat niet", "Toets remote groep ID (%d) en groep ID (%d)
/// verschillen" and "Toets remote vak ID (%d) bestaat niet"; columns handled
/// before the failing one stay changed and saved. Web-client errors reach
/// the caller unchanged.
void SyncToetsen(TWebSiteComm& comm, model::TScorelon& scorelon, model::TGroep* groep,
                 const TResolveToetsConflict& resolve = {});

/// The website's columns of the grade book and/or the group (either may be
/// nullptr) as plain clean TBaseToets objects in a clean owning list; empty
/// when the reply's "success" is not true. Throws EScorelon "Unabled to
/// retrieve remote tests: " + the reply for a reply that is no object, and
/// "Element %d in lijst Toets is ongeldig: " + the element for an element that
/// is none; a missing member fails with the JSON reader's error.
std::unique_ptr<model::TBaseToetsList> GetRemoteToetsen(TWebSiteComm& comm,
                                                        const model::TScorelon* scorelon,
                                                        const model::TGroep* groep);

/// The value type named by the text ("vtNumerical", any case); vtUnknown for
/// any other text.
model::TValueType ValueTypeFromText(std::string_view text);

}  // namespace server

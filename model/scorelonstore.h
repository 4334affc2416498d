#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace model {

class TScorelon;
class TConfiguratie;

/// Creates a grade book with the website's ID as OID, makes it the current
/// grade book (freeing the previous one) and reads it with ReadScorelon. The
/// user name and password are not used. A failing read propagates, and then
/// no grade book is current (the half-read one is freed).
void CreateScorelonObject(const std::string& connectionName, const std::string& databaseName,
                          const std::string& userName, const std::string& password,
                          std::int64_t id);

/// Reads the current grade book in a fixed order: the grade book, its
/// configuration, colours (a missing or colourless "TRIM2" entry gets
/// $808000), absence codes, assessment types, pupils and groups. Does nothing
/// without a current grade book.
void ReadScorelon();

/// Saves the grade book (the current one when null) through the nine save
/// groups in their fixed order. A failing group stops the rest; its exception
/// goes on with "Fout bij bewaren gegevens: " before its message and keeps its
/// class (see RethrowWithPrefix). Objects saved by the groups that ran keep
/// their states. The one exception is "SaveScorelon" on a grade book that
/// exists already (posUpdate): its record holds nothing of the teacher's,
/// the save sends only the use-count stamp, so its failure is logged, the
/// grade book stays to save and the other groups run. A new column whose
/// code another computer took meanwhile is left out of the save and noted
/// (model/refusedcolumns.h); the rest of the save goes on.
void SaveAllScorelonData(TScorelon* scorelon = nullptr);

/// The nine save groups, in the order SaveAllScorelonData runs them.
extern const char* const kSaveGroups[9];

/// Whether the last opening named a database.
bool IsDatabaseNameSet();

/// Gives a configuration the default colours and, with codes, the default
/// assessment types and absence codes of a new grade book (new entries).
void FillDefaultConfiguratie(TConfiguratie& configuratie, bool withCodes);

/// A new grade book in memory with default contents (OID "1", Versie 2, its
/// configuration OID "2"); not made current, not saved.
std::unique_ptr<TScorelon> CreateDefaultScorelon(bool withCodes);

/// Copies a local database file into the backup folder (setting BackupDir)
/// under its name with "-yyyymmddThhnnss" before the extension. A missing
/// file copies nothing; a failing copy throws opf::Exception.
void BackupDatabase(const std::string& databaseName);

}  // namespace model

// The remote-mode visitor groups, built from stub visitor classes.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "opf/object.h"
#include "server/rest/restmapping.h"
#include "server/rest/restregistration.h"
#include "support/logcapture.h"
#include "support/stateguard.h"

namespace {

// The visitors that ran, in order.
std::vector<std::string>& Ran() {
    // Function-local static, so every stub visitor and RunGroup share one record. RunGroup clears
    // it before each run, so it holds only the visitors of the latest group.
    static std::vector<std::string> names;
    return names;
}

// Stands in for every real visitor class. When executed it only records its name in Ran(), so a
// test can read back which visitors a group ran and in what order.
class TStubVisitor : public opf::Visitor {
public:
    explicit TStubVisitor(std::string name) : name_(std::move(name)) {}
    std::string VisitorName() const override { return name_; }
    // Appends rather than replaces, so a visitor registered twice in one group would show up twice
    // in Ran().
    void Execute(opf::Object&) override { Ran().push_back(name_); }

private:
    std::string name_;
};

// Every visitor class of the groups, once each.
std::set<std::string> AllClasses() {
    std::set<std::string> names;
    // Names shared by several groups, such as TVisKleur_Delete in both SaveKleur and
    // SaveAllConfiguratie, are kept once by the set.
    for (const server::TRESTGroup& group : server::RESTVisitorGroups())
        names.insert(group.visitors.begin(), group.visitors.end());
    return names;
}

// Builds a class table with one factory per name. Each factory captures its own copy of the name,
// so the visitor it makes reports that name.
server::TRESTVisitorClasses StubClasses(const std::set<std::string>& names) {
    server::TRESTVisitorClasses classes;
    for (const std::string& name : names)
        classes.Add(name, [name] { return std::unique_ptr<opf::Visitor>(new TStubVisitor(name)); });
    return classes;
}

// Runs the group on a lone object and answers the visitors in the order they ran.
std::vector<std::string> RunGroup(opf::VisitorManager& manager, const std::string& group) {
    // Cleared first, so the answer holds only this group's visitors and none from an earlier run.
    Ran().clear();
    opf::Object object;
    manager.Execute(group, object);
    return Ran();
}

TEST(RESTRegistration, TwentySixGroupsInOrderWithTheirVisitorKinds) {
    struct Expected {
        const char* group;
        std::vector<std::string> visitors;
    };
    // Save groups run delete, update, create in that order. For "Bron" this gives TVisBron_Delete,
    // TVisBron_Update, TVisBron_Create.
    const auto save = [](const std::string& cls) {
        return std::vector<std::string>{"TVis" + cls + "_Delete", "TVis" + cls + "_Update",
                                        "TVis" + cls + "_Create"};
    };
    // The order of this table is the registration order, checked against GroupNames index by index
    // below.
    const std::vector<Expected> expected = {
        {"LoadAvailScorelonList", {"TVisScorelon_ReadList"}},
        {"ReadBronList", {"TVisBron_ReadList"}},
        {"SaveBron", save("Bron")},
        {"ReadGroepList", {"TVisGroep_ReadList"}},
        {"SaveGroep", save("Groep")},
        {"ReadLeerlingList", {"TVisLeerling_ReadList"}},
        {"SearchLeerlingID", {"TVisLeerling_SearchLLID"}},
        {"ReadKleurList", {"TVisKleur_ReadList"}},
        {"SaveKleur", save("Kleur")},
        {"ReadAfwezigCodeList", {"TVisAfwezigCode_ReadList"}},
        {"SaveAfwezigCode", save("AfwezigCode")},
        {"ReadTypeBeoordelingList", {"TVisTypeBeoordeling_ReadList"}},
        {"SaveTypeBeoordeling", save("TypeBeoordeling")},
        {"SaveAllConfiguratie",
         {"TVisKleur_Delete", "TVisAfwezigCode_Delete", "TVisTypeBeoordeling_Delete",
          "TVisKleur_Update", "TVisAfwezigCode_Update", "TVisTypeBeoordeling_Update",
          "TVisKleur_Create", "TVisAfwezigCode_Create", "TVisTypeBeoordeling_Create"}},
        {"ReadToetsList", {"TVisToets_ReadList"}},
        {"SaveToets", save("Toets")},
        {"LoadConfiguratie", {"TVisConfiguratie_Read"}},
        {"SaveConfiguratie", save("Configuratie")},
        {"ReadVakList", {"TVisVak_ReadList"}},
        {"SaveVak", save("Vak")},
        {"ReadPuntList", {"TVisPunt_ReadList"}},
        {"SavePunt", save("Punt")},
        {"LoadScorelon", {"TVisScorelon_Read"}},
        {"SaveScorelon", save("Scorelon")},
        {"ReadLidList", {"TVisLid_ReadList"}},
        {"SaveLid", save("Lid")},
    };
    opf::VisitorManager manager;
    server::RegisterRESTVisitors(manager, StubClasses(AllClasses()));

    // ASSERT rather than EXPECT, so the index loop never reads past the end of either list.
    ASSERT_EQ(manager.GroupNames().size(), expected.size());
    std::size_t registrations = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(manager.GroupNames()[i], expected[i].group);
        EXPECT_EQ(RunGroup(manager, expected[i].group), expected[i].visitors) << expected[i].group;
        registrations += manager.VisitorCount(expected[i].group);
    }
    // 14 groups of one visitor, 11 save groups of three and SaveAllConfiguratie with nine: 14 + 33
    // + 9 = 56.
    EXPECT_EQ(registrations, 56u);
    // 56 registrations minus the nine of SaveAllConfiguratie, which all reappear in SaveKleur,
    // SaveAfwezigCode and SaveTypeBeoordeling, leaves 47 distinct classes.
    EXPECT_EQ(AllClasses().size(), 47u);
    // A group name that was never registered makes Execute throw instead of running nothing.
    EXPECT_THROW(manager.Execute("SavePersoon", *std::make_unique<opf::Object>()),
                 opf::EUnknownVisitorGroup);
}

TEST(RESTRegistration, RegisteringAgainReplacesTheGroups) {
    opf::VisitorManager manager;
    const auto classes = StubClasses(AllClasses());
    server::RegisterRESTVisitors(manager, classes);
    // The same classes registered a second time must replace the groups, not append to them.
    server::RegisterRESTVisitors(manager, classes);
    EXPECT_EQ(manager.GroupNames().size(), 26u);
    // SaveGroep has three visitors; if the second call had appended, Ran() would hold six.
    EXPECT_EQ(RunGroup(manager, "SaveGroep").size(), 3u) << "no visitor runs twice";
}

TEST(RESTRegistration, MissingClassesAreNamedAndNothingIsRegistered) {
    std::set<std::string> names = AllClasses();
    // The message is expected to name both classes, TVisKleur_Update first, even though
    // TVisLid_Create was removed first.
    names.erase("TVisLid_Create");
    names.erase("TVisKleur_Update");
    opf::VisitorManager manager;
    try {
        server::RegisterRESTVisitors(manager, StubClasses(names));
        FAIL() << "registered without all classes";
    } catch (const server::ERESTMapping& error) {
        EXPECT_STREQ(error.what(),
                     "No REST visitor class registered for: TVisKleur_Update, TVisLid_Create");
    }
    // The test requires every class to be checked before the manager is touched, so one missing
    // class leaves no group registered.
    EXPECT_TRUE(manager.GroupNames().empty());
}

TEST(RESTRegistration, SomeGroupsCanBeRegisteredAlone) {
    opf::VisitorManager manager;
    const auto classes = StubClasses(
        {"TVisGroep_ReadList", "TVisGroep_Delete", "TVisGroep_Update", "TVisGroep_Create"});
    // Groups are registered in the order asked for, not in table order: SaveGroep comes first
    // here, though ReadGroepList precedes it in the full list.
    server::RegisterRESTGroups(manager, classes, {"SaveGroep", "ReadGroepList"});
    EXPECT_EQ(manager.GroupNames(), (std::vector<std::string>{"SaveGroep", "ReadGroepList"}));
    // SaveVak is a known group whose classes are absent from this table, while SaveGroepen is no
    // group at all. Both cases throw ERESTMapping.
    EXPECT_THROW(server::RegisterRESTGroups(manager, classes, {"SaveVak"}), server::ERESTMapping);
    EXPECT_THROW(server::RegisterRESTGroups(manager, classes, {"SaveGroepen"}),
                 server::ERESTMapping);
}

TEST(RESTRegistration, StartUpRegistersTheModulesAndLogsFirst) {
    testsupport::StateGuard state;
    testsupport::LogCapture log;
    // The modules that exist register their classes; the rest are stubs here.
    server::RegisterRESTMappingModules();
    std::set<std::string> stubs = AllClasses();
    // Only classes the modules did not supply get a stub, so the real ones stay in place.
    for (const std::string& name : server::GRESTVisitorClasses().Names()) stubs.erase(name);
    for (const std::string& name : stubs)
        server::GRESTVisitorClasses().Add(
            name, [name] { return std::unique_ptr<opf::Visitor>(new TStubVisitor(name)); });

    // The overload without arguments works on the global visitor manager and class table, as the
    // checks on GVisitorManager and GRESTMappings below rely on.
    server::RegisterRESTVisitors();
    // Nine visitors: delete, update and create for each of three classes.
    EXPECT_EQ(opf::GVisitorManager().VisitorCount("SaveAllConfiguratie"), 9u);
    EXPECT_NE(server::GRESTMappings().FindClass("TAvailableScorelon"), nullptr);
    ASSERT_FALSE(log.Lines().empty());
    // The announcement must be the first captured line, not merely some line.
    EXPECT_NE(log.Lines().front().find("Registering all REST visitors"), std::string::npos);
}

}  // namespace

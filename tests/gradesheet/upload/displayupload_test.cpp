// The upload window's display models without the website: the mark texts a
// teacher reads and types, the class list with its choices, and the class
// tree that follows them.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <string>

#include "gradesheet/upload/displayupload.h"
#include "gradesheet/upload/selectklasvakonderdelenmediator.h"
#include "model/lid.h"
#include "model/scorelon.h"
#include "model/util/decimalseparator.h"
#include "opf/exceptions.h"
#include "opf/value.h"
#include "support/notificationcounter.h"

namespace {

using gradesheet::TDisplayKlasVakonderdelen;
using gradesheet::TDisplaySelectKlasVakken;
using gradesheet::TDisplayUploadPunt;
using gradesheet::TSelectKlasVakOnderdelenMediator;
using gradesheet::TUploadImage;

// Sets the global decimal separator to ',' for each test and restores the earlier one in TearDown,
// so the setting never leaks into other tests.
class DecimalPoint : public ::testing::Test {
protected:
    void SetUp() override {
        previous = model::DecimalSeparator();
        model::SetDecimalSeparator(',');
    }
    void TearDown() override { model::SetDecimalSeparator(previous); }
    char previous = '.';
};

using UploadWaardeTest = DecimalPoint;

TEST_F(UploadWaardeTest, WhatIsShownAndWhatTravels) {
    const struct {
        double punt;
        const char* shown;
    } shown[] = {{-1, ""},       {75, "75"},         {100, "100"},         {0, "0"},
                 {62.5, "62,5"}, {75.625, "75,625"}, {33.3333, "33,3333"}, {100.0 / 3, "33,3333"},
                 {-87, "W"},     {-65, "A"},         {-201, "É"}};
    // Shown: -1 shows nothing, whole marks show no decimals, and fractions use the comma with at
    // most four decimals (100/3 gives "33,3333"). The negative codes show the letters the table
    // pairs with them, such as -87 as "W".
    for (const auto& c : shown) EXPECT_EQ(gradesheet::UploadWaardeText(c.punt), c.shown) << c.punt;

    const struct {
        const char* typed;
        double punt;
    } typed[] = {{"", -1},   {"  ", -1}, {"75", 75}, {" 7,5 ", 7.5}, {"7.5", 7.5}, {"0", 0},
                 {"w", -87}, {"W", -87}, {"a", -65}, {"é", -201},    {"120", 120}};
    // Parsing goes back the other way. Blank text gives -1, and spaces around a mark are trimmed.
    // Both ',' and '.' are accepted as the separator, and a lowercase letter gives the same code
    // as its capital ("w" gives -87). 120 is accepted, so no bound of 100 is checked here.
    for (const auto& c : typed)
        EXPECT_EQ(gradesheet::ParseUploadWaarde(c.typed), c.punt) << '"' << c.typed << '"';

    // Refused with EScorelon: negative numbers, words, two letters, a doubled separator, thousands
    // grouping and lone signs.
    for (const char* refused : {"-3", "abc", "ww", "7,,5", "1.000,5", "+", "%"})
        EXPECT_THROW(gradesheet::ParseUploadWaarde(refused), model::EScorelon) << refused;

    // The absence code of a mark: its first character as a capital.
    EXPECT_EQ(gradesheet::AfwezigheidsWaarde("wettig afwezig"), -87);
    // A one-letter text gives its own code: "Z" gives -90.
    EXPECT_EQ(gradesheet::AfwezigheidsWaarde("Z"), -90);
}

TEST_F(UploadWaardeTest, ARowRefusesABadMarkAndKeepsTheOldOne) {
    model::TLid lid;
    lid.SetKlas("5A");
    server::TPuntData data;
    data.SetPunt(75);
    // The row works on the pupil and the mark data through pointers, so a write through it lands
    // in data.
    TDisplayUploadPunt row(&lid, &data);
    testsupport::NotificationCounter changes;
    row.AttachObserver(changes);

    // A bad text throws before data is touched, so the mark stays 75 and no observer is told.
    try {
        row.SetPropValue("Waarde", opf::Value(std::string("zeven")));
        ADD_FAILURE() << "a word is no mark";
    } catch (const model::EScorelon& e) {
        EXPECT_NE(std::string(e.what()).find("\"zeven\" is geen geldig punt"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(data.Punt(), 75);
    EXPECT_EQ(changes.count, 0);

    // "w" is stored as -87 and read back as "W". Each accepted write notifies once, so the count
    // is 2 after the mark and the comment.
    row.SetPropValue("Waarde", opf::Value(std::string("w")));
    EXPECT_EQ(data.Punt(), -87);
    EXPECT_EQ(opf::ValueToText(row.GetPropValue("Waarde")), "W");
    row.SetPropValue("Commentaar", opf::Value(std::string("ziek")));
    EXPECT_EQ(data.Commentaar(), "ziek");
    EXPECT_EQ(changes.count, 2);

    // Only the mark and the comment may be written.
    for (const char* property : {"Leerling", "Klas", "Nummer"})
        EXPECT_THROW(row.SetPropValue(property, opf::Value(std::string("x"))), opf::Exception)
            << property;
    // Klas and Nummer are read from the pupil.
    EXPECT_EQ(row.Klas(), "5A");
    EXPECT_EQ(row.Nummer(), "") << "class number 0 shows nothing";
    // Nummer is read from the pupil each time, so a later change shows on the same row.
    lid.SetKlasNummer(7);
    EXPECT_EQ(row.Nummer(), "7");
}

/// A class with parts of the given codes; part IDs are base + 1, base + 2, ...
std::unique_ptr<TDisplayKlasVakonderdelen> Klas(const std::string& naam, std::int32_t id,
                                                std::initializer_list<const char*> codes,
                                                std::int32_t base) {
    auto list = std::make_unique<server::TVakOnderDeelDataList>();
    for (const char* code : codes) {
        server::TVakOnderdeelData* part = list->AddNew();
        part->SetID(++base);
        part->SetCode(code);
        part->SetOmschrijving(std::string(code) + " rapport");
        // Each part carries the ID of the class it is listed under.
        part->SetKlasID(id);
    }
    return std::make_unique<TDisplayKlasVakonderdelen>(std::move(list), naam, id);
}

TEST(DisplaySelectKlasVakken, ChoicesPerClassAndWhoIsToldOfThem) {
    TDisplaySelectKlasVakken klassen;
    // An empty collection counts as all chosen, and it lists no missing class.
    EXPECT_TRUE(klassen.AllSelected()) << "no classes lack a choice";
    // release() hands the raw pointer to Add, and the unique_ptr stops owning it.
    klassen.Add(Klas("5A", 11, {"WIS", "FR"}, 60).release());
    klassen.Add(Klas("5B", 12, {"WIS"}, 63).release());
    klassen.Add(Klas("5B bis", 12, {"ECO"}, 70).release());
    // Two classes share ID 12. The search finds the later one, at index 2, and gives -1 for an
    // unknown ID.
    EXPECT_EQ(klassen.IndexOfKlasID(12), 2) << "searched from the last";
    EXPECT_EQ(klassen.IndexOfKlasID(99), -1);
    EXPECT_FALSE(klassen.AllSelected());
    // The classes without a choice are joined with ", " in the order they were added.
    EXPECT_EQ(klassen.GetMissingKlassen(), "5A, 5B, 5B bis");

    TDisplayKlasVakonderdelen& a = *klassen.Items(0);
    testsupport::NotificationCounter klasChanges, wisChanges, frChanges;
    a.AttachObserver(klasChanges);
    a.Items(0)->AttachObserver(wisChanges);
    a.Items(1)->AttachObserver(frChanges);

    // Choosing a part stores its data as the class's choice and notifies the class once and each
    // of its parts once, so the other part can also show that it is not chosen.
    a.Items(1)->SetSelected(true);
    EXPECT_EQ(a.Selected(), a.Items(1)->VakOnderdeelData());
    EXPECT_TRUE(a.Items(1)->IsSelected());
    EXPECT_FALSE(a.Items(0)->IsSelected());
    EXPECT_EQ(klasChanges.count, 1);
    EXPECT_EQ(wisChanges.count, 1) << "every part of the class is told";
    EXPECT_EQ(frChanges.count, 1);
    a.SetSelected(a.Selected());
    EXPECT_EQ(klasChanges.count, 1) << "the same choice tells nobody";
    // Choosing WIS moves the choice away from FR, and 5A drops off the missing list.
    a.Items(0)->SetSelected(true);
    EXPECT_TRUE(a.Items(0)->IsSelected()) << "a choice replaces the previous one";
    EXPECT_FALSE(a.Items(1)->IsSelected());
    EXPECT_EQ(klassen.GetMissingKlassen(), "5B, 5B bis");

    klassen.Items(1)->Items(0)->SetSelected(true);
    klassen.Items(2)->Items(0)->SetSelected(true);
    EXPECT_TRUE(klassen.AllSelected());
    EXPECT_EQ(klassen.GetMissingKlassen(), "");
    // Unchoosing the chosen part leaves the class with no choice.
    a.Items(0)->SetSelected(false);
    EXPECT_FALSE(a.HasSelection());

    EXPECT_EQ(a.Items(1)->VakOnderdeelCode(), "FR");
    EXPECT_EQ(a.Items(1)->VakOnderdeel(), "FR rapport");
    // A default-made part shows an empty code.
    EXPECT_EQ(gradesheet::TDisplayVakOnderdeelData().VakOnderdeelCode(), "");
}

TEST(KlasVakkenTree, SeveralClassesAreNodesWithTheirPartsBelow) {
    TDisplaySelectKlasVakken klassen;
    klassen.Add(Klas("5A", 11, {"WIS", "FR"}, 60).release());
    klassen.Add(Klas("5B", 12, {"ECO"}, 70).release());
    TSelectKlasVakOnderdelenMediator tree;
    // With more than one class, each class is a top node with its parts below.
    tree.SetSubject(&klassen);

    ASSERT_EQ(tree.rowCount(), 2);
    const QModelIndex a = tree.index(0, 0);
    // A class node reads "Klas : " and the name, and a part node reads its code, a space and its
    // description.
    EXPECT_EQ(a.data().toString(), "Klas : 5A");
    EXPECT_EQ(a.data(gradesheet::kUploadImageRole).toInt(),
              static_cast<int>(TUploadImage::KlasNietGekozen));
    ASSERT_EQ(tree.rowCount(a), 2);
    const QModelIndex fr = tree.index(1, 0, a);
    EXPECT_EQ(fr.data().toString(), "FR FR rapport");
    EXPECT_EQ(fr.data(gradesheet::kUploadImageRole).toInt(),
              static_cast<int>(TUploadImage::VakOnderdeel));
    EXPECT_EQ(tree.parent(fr), a);
    EXPECT_EQ(tree.KlasAt(fr), klassen.Items(0));
    EXPECT_EQ(tree.KlasAt(a), klassen.Items(0));
    EXPECT_EQ(tree.VakOnderdeelAt(a), nullptr) << "a class node is no part";
    EXPECT_EQ(tree.IndexOf(tree.VakOnderdeelAt(fr)), fr);

    QSignalSpy changed(&tree, &QAbstractItemModel::dataChanged);
    // After the choice, 5A's image turns KlasGekozen and FR's turns VakOnderdeelGekozen. WIS keeps
    // VakOnderdeel, and 5B keeps KlasNietGekozen.
    tree.VakOnderdeelAt(fr)->SetSelected(true);
    EXPECT_EQ(changed.count(), 2) << "the class node and its parts";
    EXPECT_EQ(a.data(gradesheet::kUploadImageRole).toInt(),
              static_cast<int>(TUploadImage::KlasGekozen));
    EXPECT_EQ(fr.data(gradesheet::kUploadImageRole).toInt(),
              static_cast<int>(TUploadImage::VakOnderdeelGekozen));
    EXPECT_EQ(tree.index(0, 0, a).data(gradesheet::kUploadImageRole).toInt(),
              static_cast<int>(TUploadImage::VakOnderdeel));
    EXPECT_EQ(tree.index(0, 0).data(gradesheet::kUploadImageRole).toInt(),
              static_cast<int>(TUploadImage::KlasGekozen));
    EXPECT_EQ(tree.index(1, 0).data(gradesheet::kUploadImageRole).toInt(),
              static_cast<int>(TUploadImage::KlasNietGekozen));
}

// With one class the class level is dropped: its parts are the top rows with no parent, and KlasAt
// still gives that class.
TEST(KlasVakkenTree, OneClassShowsItsPartsAtTheTop) {
    auto klassen = std::make_unique<TDisplaySelectKlasVakken>();
    klassen->Add(Klas("5A", 11, {"WIS", "FR", "LAT"}, 60).release());
    TSelectKlasVakOnderdelenMediator tree;
    tree.SetSubject(klassen.get());
    ASSERT_EQ(tree.rowCount(), 3);
    const QModelIndex lat = tree.index(2, 0);
    EXPECT_EQ(lat.data().toString(), "LAT LAT rapport");
    EXPECT_FALSE(tree.parent(lat).isValid());
    EXPECT_EQ(tree.rowCount(lat), 0);
    EXPECT_EQ(tree.KlasAt(lat), klassen->Items(0));

    QSignalSpy reset(&tree, &QAbstractItemModel::modelReset);
    // Freeing the watched list resets the tree, which then reports no rows.
    klassen.reset();
    EXPECT_EQ(reset.count(), 1) << "a freed list leaves the tree empty";
    EXPECT_EQ(tree.rowCount(), 0);
}

}  // namespace

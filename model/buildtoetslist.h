#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "model/toetslist.h"
#include "model/util/trimester.h"

namespace model {

/// A set of values of a small enumeration (eight values at most).
template <class E>
class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> values) {
        for (E value : values) Include(value);
    }
    constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
    constexpr void Include(E value) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(value)); }
    constexpr void Exclude(E value) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(value)); }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(TEnumSet, TEnumSet) = default;

private:
    static constexpr unsigned Bit(E value) { return 1u << static_cast<unsigned>(value); }
    std::uint8_t bits_ = 0;
};

using TPuntBronnen = TEnumSet<TPuntBron>;
using TToetsFilterTrimesters = TEnumSet<TToetsFilterTrimester>;

/// The plain column list that the grade sheet and the print module fill and
/// hand on. A view by default: its columns belong to their groups.
class TPrintToetsList : public TBaseToetsList {
    OPF_CLASS(TPrintToetsList)
public:
    explicit TPrintToetsList(bool ownsObjects = false) : TBaseToetsList(ownsObjects) {}
};

/// The filter settings over a subject's columns for display and print:
/// trimesters, column kinds and assessment types. `BuildList` fills a list
/// with the columns that pass, ordered by date and code.
///
/// Observers are notified (through MarkDirty) once for every setting that
/// changes, and once at the end of a BeginUpdate/EndUpdate bracket; the
/// grade-sheet display then rebuilds its list.
class TBuildToetsList : public TBaseObject {
    OPF_CLASS(TBuildToetsList)
public:
    /// Every kind, every assessment type and all three trimesters pass.
    TBuildToetsList();
    ~TBuildToetsList() override;

    /// The source columns; not owned. Becomes nullptr when the list is freed.
    TBaseToetsList* Toetsen() const { return toetsen_; }
    void SetToetsen(TBaseToetsList* value);
    /// The column kinds that pass; empty lets every kind pass.
    TPuntBronnen PuntBronnen() const { return puntBronnen_; }
    void SetPuntBronnen(TPuntBronnen value);
    /// The assessment types that pass; empty lets every type pass. Owned by
    /// the build list, a view of its entries; a change of it notifies.
    TTypeBeoordelingList& TypeBeoordelingen() const { return *typeBeoordelingen_; }
    /// The trimesters whose dated columns pass; undated columns always pass.
    TToetsFilterTrimesters Trimesters() const { return trimesters_; }
    void SetTrimesters(TToetsFilterTrimesters value);

    std::int32_t UpdateCount() const { return updateCount_; }
    /// Holds back notification until the matching EndUpdate, which notifies
    /// once. An EndUpdate without BeginUpdate does nothing. (These hide the
    /// observer bracket of opf::Object, which they replace here.)
    void BeginUpdate();
    void EndUpdate();

    /// Whether the column passes the filters: an undated column passes the
    /// trimester filter, a dated one passes when its trimester is selected
    /// (none when no trimester is); its kind must be selected when any is;
    /// its assessment type must be in `TypeBeoordelingen` (compared by OID)
    /// when that list holds any and the column has a type.
    virtual bool Accept(const TBaseToets& toets) const;
    /// Empties `target` (which must be a view) and adds the source columns
    /// that pass, ordered by date ("yyyymmdd") and code ignoring case. One
    /// reset notification on `target`.
    void BuildList(TBaseToetsList& target) const;

protected:
    /// Notifies the observers unless an update bracket is open.
    virtual void Changed();

private:
    class Watcher;
    TTypeBeoordelingList* TypeBeoordelingenProp() const { return typeBeoordelingen_.get(); }

    TBaseToetsList* toetsen_ = nullptr;
    TPuntBronnen puntBronnen_;
    std::unique_ptr<TTypeBeoordelingList> typeBeoordelingen_;
    TToetsFilterTrimesters trimesters_{tftTrimester1, tftTrimester2, tftTrimester3};
    std::int32_t updateCount_ = 0;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace model

// Costs of the framework pieces every grade-book operation goes through.
#include <benchmark/benchmark.h>

#include "model/baseopf.h"
#include "opf/fixed.h"
#include "opf/objectlist.h"

namespace {

// Smallest model object the benchmarks need: one integer property that can be reached by name
// through its class info.
class Item : public model::TBaseObject {
    OPF_CLASS(Item)
public:
    int Nummer() const { return nummer_; }
    void SetNummer(int v) {
        // An unchanged value returns early, so only a real change calls MarkDirty.
        if (v == nummer_) return;
        nummer_ = v;
        MarkDirty();
    }

private:
    int nummer_ = 0;
};

// Built once, on first call, as a function-local static; it links to the base class's info and
// registers "Nummer" with its getter and setter.
const opf::ClassInfo& Item::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<Item>("TItem", &model::TBaseObject::StaticClassInfo())
            .Prop("Nummer", &Item::Nummer, &Item::SetNummer)
            .Build();
    return info;
}

void FixedMultiplyDivide(benchmark::State& state) {
    opf::Fixed a = opf::Fixed::FromRaw(123456);
    opf::Fixed b = opf::Fixed::FromRaw(78901);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a * b / b);
    }
}
BENCHMARK(FixedMultiplyDivide);

void PropertyByName(benchmark::State& state) {
    Item item;
    for (auto _ : state) {
        item.SetPropValue("nummer", std::int64_t{state.iterations() % 7});
        benchmark::DoNotOptimize(item.GetPropValue("Nummer"));
    }
}
BENCHMARK(PropertyByName);

void OwningListWithView(benchmark::State& state) {
    for (auto _ : state) {
        // Both lists are locals of the loop body, so each iteration also times their destruction
        // along with the adds.
        opf::TypedList<Item> owner;
        opf::TypedList<Item> view(false);
        for (int i = 0; i < state.range(0); ++i) {
            auto* item = new Item;
            owner.Add(item);
            view.Add(item);
        }
    }
    // Each iteration adds range(0) items, e.g. 3 iterations at Arg(1000) report 3000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(OwningListWithView)->Arg(1000)->Arg(45000);

}  // namespace
BENCHMARK_MAIN();

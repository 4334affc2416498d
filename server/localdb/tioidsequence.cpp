/*
 * Provides 64-bit object IDs and a block-based generator for them. TReadOIDDataVisitor reads one
 * GEN_OID value into a TNextOIDData when the visitor group "GetGEN_OID" runs.
 * TVisitorSequenceSource runs that group. TtiOIDGeneratorSequence draws a value from its source
 * only when a database's block is used up, then hands out BlockSize() IDs from it under one mutex.
 * Blocks are kept per (layer, alias) pair.
 */
#include "server/localdb/tioidsequence.h"

#include <charconv>
#include <limits>

#include "opf/exceptions.h"
#include "opf/persistence.h"

namespace localdb {

void TOIDInt64::SetAsString(const std::string& text) {
    if (text.empty()) {
        value_ = 0;
        return;
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be consumed: " 12", "12a" or a number beyond the int64 range all end in
    // EConvertError.
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || last != end)
        throw opf::EConvertError("\"" + text + "\" is not a valid OID");
    value_ = value;
}

void TOIDInt64::SetAsVariant(const opf::Value& value) {
    // Texts go through SetAsString, so an empty text gives the empty OID and does not fail in
    // conversion.
    if (const auto* text = std::get_if<std::string>(&value)) {
        SetAsString(*text);
        return;
    }
    value_ = std::get<std::int64_t>(opf::ConvertValue(value, opf::PropKind::Integer));
}

int TOIDInt64::Compare(const TOIDInt64& other) const {
    return value_ < other.value_ ? -1 : (value_ > other.value_ ? 1 : 0);
}

void TOIDInt64::AssignToTIQuery(const std::string& paramName, opf::Query& query) const {
    query.SetParamAsInteger(paramName, value_);
}

void TOIDInt64::AssignFromTIQuery(const std::string& fieldName, const opf::Query& query) {
    value_ = query.FieldAsInteger(fieldName);
}

const opf::ClassInfo& TNextOIDData::StaticClassInfo() {
    static const opf::ClassInfo info =
        opf::ClassInfo::Builder<TNextOIDData>("TNextOIDData", &opf::Object::StaticClassInfo())
            .Prop("NextOID", &TNextOIDData::NextOID, &TNextOIDData::SetNextOID)
            .Build();
    return info;
}

const char* const TReadOIDDataVisitor::kSQL =
    "select gen_id(GEN_OID,1) as NEXTID from RDB$DATABASE";

bool TReadOIDDataVisitor::AcceptVisitor(opf::Object& visited) {
    return dynamic_cast<TNextOIDData*>(&visited) != nullptr;
}

void TReadOIDDataVisitor::Execute(opf::Object& visited) {
    // AcceptVisitor admits only TNextOIDData, so this cast does not fail when the visitor manager
    // filters first.
    auto& data = dynamic_cast<TNextOIDData&>(visited);
    // The lease outlives the query, as a query must go before its database.
    opf::DatabaseLease database = opf::GPersistenceLayers().LockDatabase(
        Context().databaseName, Context().persistenceLayerName);
    const std::unique_ptr<opf::Query> query = database->CreateQuery();
    query->SetSQLText(kSQL);
    query->Open();
    // An empty result raises here, so a stale NextOID is never kept as if it were new.
    if (query->Eof()) throw opf::Exception("The sequence GEN_OID answered no value");
    data.SetNextOID(query->FieldAsInteger("NEXTID"));
    query->Close();
}

void RegisterOIDSequenceVisitors() {
    opf::VisitorManager& manager = opf::GVisitorManager();
    // The group check keeps repeated calls from registering the visitor twice.
    if (!manager.IsGroupRegistered(kGetGenOIDGroup))
        manager.RegisterVisitor<TReadOIDDataVisitor>(kGetGenOIDGroup);
}

std::int64_t TVisitorSequenceSource::NextSequenceValue(const std::string& databaseAlias,
                                                       const std::string& persistenceLayerName) {
    // data_ is overwritten on each call. The generator calls this while holding its mutex, so its
    // draws do not overlap on data_.
    opf::GVisitorManager().Execute(kGetGenOIDGroup, data_,
                                   opf::VisitorContext{databaseAlias, persistenceLayerName});
    return data_.NextOID();
}

TtiOIDGeneratorSequence::TtiOIDGeneratorSequence(std::unique_ptr<TOIDSequenceSource> source)
    : source_(source ? std::move(source) : std::make_unique<TVisitorSequenceSource>()) {}

TtiOIDGeneratorSequence::Key TtiOIDGeneratorSequence::KeyOf(
    const std::string& databaseAlias, const std::string& persistenceLayerName) {
    const opf::PersistenceLayers& layers = opf::GPersistenceLayers();
    // The key is (layer, alias) with the defaults filled in at call time, so empty names and the
    // explicit default names share one block.
    return {persistenceLayerName.empty() ? layers.DefaultLayerName() : persistenceLayerName,
            databaseAlias.empty() ? layers.DefaultDBConnectionName() : databaseAlias};
}

std::int64_t TtiOIDGeneratorSequence::NextOID(const std::string& databaseAlias,
                                              const std::string& persistenceLayerName) {
    const Key key = KeyOf(databaseAlias, persistenceLayerName);
    const std::lock_guard lock(mutex_);
    // A database seen for the first time gets a fresh Block whose needRefresh is true, so its
    // first call draws.
    Block& block = blocks_[key];
    if (block.needRefresh) {
        const std::int64_t value = source_->NextSequenceValue(key.second, key.first);
        // The limit leaves room for value*100 plus an offset up to 99 within int64; values outside
        // ±kMax raise before any multiplication can overflow.
        constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / BlockSize() - 1;
        if (value > kMax || value < -kMax)
            throw opf::Exception("The sequence value " + std::to_string(value) +
                                 " is too large for a block of object IDs");
        block.base = value * BlockSize();
        // needRefresh is cleared only after a successful draw, so a failed read or a value that is
        // too large leaves the block to draw again next time.
        block.needRefresh = false;
    }
    const std::int64_t result = block.base + block.low;
    // For a drawn value 7 the base is 700 and the calls return 700 to 799; after 799 low wraps to
    // 0 and the next call draws a new value.
    if (++block.low == BlockSize()) {
        block.needRefresh = true;
        block.low = 0;
    }
    return result;
}

void TtiOIDGeneratorSequence::AssignNextOID(TOIDInt64& oid, const std::string& databaseAlias,
                                            const std::string& persistenceLayerName) {
    oid.SetAsInt64(NextOID(databaseAlias, persistenceLayerName));
}

void TtiOIDGeneratorSequence::AssignNextOID(opf::Object& object, const std::string& databaseAlias,
                                            const std::string& persistenceLayerName) {
    object.SetOID(std::to_string(NextOID(databaseAlias, persistenceLayerName)));
}

const TtiOIDGeneratorSequence::Block* TtiOIDGeneratorSequence::Find(
    const std::string& databaseAlias, const std::string& persistenceLayerName) const {
    // Find takes no lock itself; Low and NeedRefresh call it while holding mutex_.
    const auto it = blocks_.find(KeyOf(databaseAlias, persistenceLayerName));
    return it == blocks_.end() ? nullptr : &it->second;
}

int TtiOIDGeneratorSequence::Low(const std::string& databaseAlias,
                                 const std::string& persistenceLayerName) const {
    const std::lock_guard lock(mutex_);
    const Block* block = Find(databaseAlias, persistenceLayerName);
    // A database that has never drawn reports offset 0.
    return block ? block->low : 0;
}

bool TtiOIDGeneratorSequence::NeedRefresh(const std::string& databaseAlias,
                                          const std::string& persistenceLayerName) const {
    const std::lock_guard lock(mutex_);
    const Block* block = Find(databaseAlias, persistenceLayerName);
    // An unknown database reports true, since its first NextOID will draw.
    return block ? block->needRefresh : true;
}

}  // namespace localdb

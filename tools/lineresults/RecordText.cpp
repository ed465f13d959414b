/*
 * Compresses log record texts with zstd and reads them back. CTextDictionary holds a dictionary's
 * bytes with a prepared compression dictionary. CRecordPacker keeps one compression context, which
 * Use sets to a level, a checksum and a dictionary. UnpackRecord and ReadRunText reverse this,
 * fetching from the database the dictionary a frame names. TextDictionary loads the stored
 * dictionary, or else trains one from the samples and recent stored texts and stores it.
 */
#include "tools/lineresults/RecordText.h"

#include <zdict.h>
#include <zstd.h>

#include <QByteArray>
#include <QSqlQuery>

namespace lineresults {
namespace {

// Level 3 (zstd's default) keeps a station's records near a fifth of their size alone, and
// far smaller with a dictionary, at a few hundred MB/s; higher levels gain a little for
// several times the processor time.
constexpr int kLevel = 3;
// A record the log reader takes is far smaller; a frame claiming more is damaged.
constexpr unsigned long long kLargestRecord = 256u << 20;
// The dictionary: a few records' worth, trained once there are enough records to show
// what they share.
constexpr std::size_t kDictionarySize = 16 << 10;
// With fewer samples than this, Train gives no dictionary and records are compressed alone.
constexpr std::size_t kFewestSamples = 32;
// How many of the latest stored texts TextDictionary adds to the samples before training.
constexpr int kStoredSamples = 128;

// A frame begins with ZSTD_MAGICNUMBER, little-endian.
bool IsFrame(std::string_view stored) { return stored.starts_with("\x28\xB5\x2F\xFD"); }

QByteArray Bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }
// The view aliases the array's memory, so it is valid only while that QByteArray lives.
std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

}  // namespace

struct CTextDictionary::Compression {
    ZSTD_CDict* dictionary = nullptr;
    ~Compression() { ZSTD_freeCDict(dictionary); }
};

CTextDictionary::CTextDictionary(std::string bytes, uint32_t id)
    : bytes(std::move(bytes)), id(id), compression(std::make_unique<Compression>()) {
    // The CDict is built from the member `bytes`, because the parameter has been moved from. A
    // failure leaves it null, which FromBytes checks.
    compression->dictionary = ZSTD_createCDict(this->bytes.data(), this->bytes.size(), kLevel);
}

CTextDictionary::~CTextDictionary() = default;

std::shared_ptr<const CTextDictionary> CTextDictionary::FromBytes(std::string bytes) {
    // A buffer that is not a dictionary gives id 0, which DictionaryOf also uses for "no
    // dictionary", so it is refused.
    const unsigned id = ZDICT_getDictID(bytes.data(), bytes.size());
    if (id == 0) return nullptr;
    std::shared_ptr<const CTextDictionary> dictionary(new CTextDictionary(std::move(bytes), id));
    return dictionary->compression->dictionary ? dictionary : nullptr;
}

std::shared_ptr<const CTextDictionary> CTextDictionary::Train(const std::vector<std::string>& samples) {
    if (samples.size() < kFewestSamples) return nullptr;
    std::string joined;
    std::vector<std::size_t> sizes;
    for (const std::string& sample : samples) {
        joined += sample;
        sizes.push_back(sample.size());
    }
    // The buffer size caps the dictionary at kDictionarySize; training returns the size it
    // actually used.
    std::string bytes(kDictionarySize, '\0');
    const std::size_t size = ZDICT_trainFromBuffer(bytes.data(), bytes.size(), joined.data(), sizes.data(),
                                                   static_cast<unsigned>(sizes.size()));
    if (ZDICT_isError(size)) return nullptr;
    bytes.resize(size);
    return FromBytes(std::move(bytes));
}

struct CRecordPacker::Context {
    ZSTD_CCtx* zstd = ZSTD_createCCtx();
    bool ready = false;  // its parameters are set
    ~Context() { ZSTD_freeCCtx(zstd); }
};

// Setting up with no dictionary here makes Pack usable before any call to Use.
CRecordPacker::CRecordPacker() : context(std::make_unique<Context>()) { Use(nullptr); }
CRecordPacker::~CRecordPacker() = default;

// Each frame carries a checksum of the text, so a damaged stored record is found rather
// than read back wrong.
void CRecordPacker::Use(const CTextDictionary* dictionary) {
    ZSTD_CCtx* zstd = context->zstd;
    // Any failing step leaves `ready` false, so Pack reports an error instead of compressing with
    // wrong parameters. The reset also drops any dictionary referenced before.
    context->ready = zstd != nullptr && !ZSTD_isError(ZSTD_CCtx_reset(zstd, ZSTD_reset_session_and_parameters)) &&
                     !ZSTD_isError(ZSTD_CCtx_setParameter(zstd, ZSTD_c_compressionLevel, kLevel)) &&
                     !ZSTD_isError(ZSTD_CCtx_setParameter(zstd, ZSTD_c_checksumFlag, 1)) &&
                     !ZSTD_isError(ZSTD_CCtx_refCDict(zstd, dictionary ? dictionary->compression->dictionary : nullptr));
}

bool CRecordPacker::Pack(std::string_view text, std::string& packed, std::string& error) {
    if (!context->ready) {
        error = "cannot set up the record compression";
        return false;
    }
    // Sizing to the bound gives one call enough room; the string is cut to the real size
    // afterwards.
    packed.resize(ZSTD_compressBound(text.size()));
    const std::size_t size = ZSTD_compress2(context->zstd, packed.data(), packed.size(), text.data(), text.size());
    if (ZSTD_isError(size)) {
        error = std::string("cannot compress a record: ") + ZSTD_getErrorName(size);
        return false;
    }
    packed.resize(size);
    return true;
}

uint32_t DictionaryOf(std::string_view stored) {
    // Text stored uncompressed is not a frame and gives 0, as does a frame made without a
    // dictionary.
    return IsFrame(stored) ? ZSTD_getDictID_fromFrame(stored.data(), stored.size()) : 0;
}

bool UnpackRecord(std::string_view stored, std::string_view dictionary, std::string& text, std::string& error) {
    // A record kept uncompressed by the reader is returned as it stands.
    if (!IsFrame(stored)) {
        text.assign(stored);
        return true;
    }
    const unsigned long long size = ZSTD_getFrameContentSize(stored.data(), stored.size());
    // The text buffer is sized from the frame header, so a frame with no size, or one over
    // kLargestRecord, is refused before anything is allocated.
    if (size == ZSTD_CONTENTSIZE_UNKNOWN || size == ZSTD_CONTENTSIZE_ERROR || size > kLargestRecord) {
        error = "a stored record is damaged: its compressed frame gives no size a record can have";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!context) {
        error = "cannot set up the record decompression";
        return false;
    }
    const std::size_t got = ZSTD_decompress_usingDict(context.get(), text.data(), text.size(), stored.data(),
                                                      stored.size(), dictionary.data(), dictionary.size());
    // Producing less than the header claimed also counts as damage, since the buffer was sized
    // from that claim.
    if (ZSTD_isError(got) || got != text.size()) {
        error = std::string("a stored record is damaged: ") +
                (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "shorter than its frame says");
        text.clear();
        return false;
    }
    return true;
}

bool ReadRunText(CResultsDatabase& db, int64_t runId, std::string& text, std::string& error) {
    QSqlQuery query(db.Connection());
    if (!db.Prepare(query, sql::kRunText, error) || !db.Run(query, {qlonglong(runId)}, error)) return false;
    if (!query.next()) {
        error = "run " + std::to_string(runId) + " has no record text in the database";
        return false;
    }
    const QByteArray stored = query.value(0).toByteArray();
    QByteArray dictionary;
    // Only a frame that names a dictionary needs the second query, which reuses the same query
    // object.
    if (const uint32_t id = DictionaryOf(View(stored)); id != 0) {
        if (!db.Prepare(query, sql::kTextDictionary, error) || !db.Run(query, {qlonglong(id)}, error)) return false;
        if (!query.next()) {
            error = "the dictionary " + std::to_string(id) + " of run " + std::to_string(runId) +
                    "'s record text is missing from the database";
            return false;
        }
        dictionary = query.value(0).toByteArray();
    }
    return UnpackRecord(View(stored), View(dictionary), text, error);
}

bool TextDictionary(CResultsDatabase& db, const std::vector<std::string>& samples,
                    std::shared_ptr<const CTextDictionary>& dictionary, std::string& error) {
    QSqlQuery query(db.Connection());
    // An existing dictionary is always used rather than trained anew, so every writer compresses
    // against the same one.
    if (!db.Prepare(query, sql::kFirstTextDictionary, error) || !db.Run(query, {}, error)) return false;
    if (query.next()) {
        dictionary = CTextDictionary::FromBytes(query.value(0).toByteArray().toStdString());
        if (!dictionary) error = "the results database holds a record dictionary that is not one";
        return dictionary != nullptr;
    }
    std::vector<std::string> all = samples;
    if (!db.Prepare(query, sql::kLatestRunTexts, error) || !db.Run(query, {kStoredSamples}, error)) return false;
    // Stored texts that fail to unpack are skipped, and their error is cleared below so it does
    // not leak into the result.
    for (std::string text; query.next();)
        if (const QByteArray stored = query.value(0).toByteArray(); UnpackRecord(View(stored), {}, text, error))
            all.push_back(text);
    error.clear();
    // Too few samples gives null, which still counts as success; records are then compressed
    // alone.
    dictionary = CTextDictionary::Train(all);
    // Only a trained dictionary is inserted, under its id, so a frame's DictionaryOf can find it
    // later.
    return !dictionary || (db.Prepare(query, sql::kInsertTextDictionary, error) &&
                           db.Run(query, {qlonglong(dictionary->Id()), Bytes(dictionary->Bytes())}, error));
}

}  // namespace lineresults

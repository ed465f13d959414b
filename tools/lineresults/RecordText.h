#pragma once
// A record's text as the results database keeps it: one zstd frame of the bytes as they
// stand in the log file, made with the database's dictionary once it has one. Databases
// collected before keep the plain bytes, and a record always begins with its "Controller
// Model" line, never with a frame's magic number, so both read back alike.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lineresults/ResultsDatabase.h"

namespace lineresults {

// A dictionary trained on a line's records: records of a few kilobytes share most of
// their words and layout, which compression of each record alone cannot see.
class CTextDictionary {
public:
    // Trained on `samples` (record texts); nothing when they are too few to train on.
    static std::shared_ptr<const CTextDictionary> Train(const std::vector<std::string>& samples);
    // The dictionary `bytes` as stored; nothing when they are not one.
    static std::shared_ptr<const CTextDictionary> FromBytes(std::string bytes);
    ~CTextDictionary();

    uint32_t Id() const { return id; }
    const std::string& Bytes() const { return bytes; }

private:
    friend class CRecordPacker;
    CTextDictionary(std::string bytes, uint32_t id);
    std::string bytes;
    uint32_t id = 0;
    struct Compression;
    std::unique_ptr<Compression> compression;
};

// Compresses record texts; one per thread, its context reused from record to record.
class CRecordPacker {
public:
    CRecordPacker();
    ~CRecordPacker();
    CRecordPacker(const CRecordPacker&) = delete;
    CRecordPacker& operator=(const CRecordPacker&) = delete;
    // The dictionary for the texts to come; none packs each text alone.
    void Use(const CTextDictionary* dictionary);
    // The stored form of `text`; false, with the reason, when it cannot be compressed.
    bool Pack(std::string_view text, std::string& packed, std::string& error);

private:
    struct Context;
    std::unique_ptr<Context> context;
};

// The id of the dictionary the stored text was packed with; 0 for none.
uint32_t DictionaryOf(std::string_view stored);
// The record's bytes from their stored form: the frame decompressed (with `dictionary`,
// the bytes of DictionaryOf's), or plain bytes as they are. False, with the reason, for a
// frame that is damaged.
bool UnpackRecord(std::string_view stored, std::string_view dictionary, std::string& text, std::string& error);

// The text of run `runId` as it stands in its log file.
bool ReadRunText(CResultsDatabase& db, int64_t runId, std::string& text, std::string& error);

// The dictionary `db` packs record texts with: the one it holds, or, when it has none, one
// trained on its latest records and `samples` and stored in it. Nothing (and no error)
// when there are too few records to train on.
bool TextDictionary(CResultsDatabase& db, const std::vector<std::string>& samples,
                    std::shared_ptr<const CTextDictionary>& dictionary, std::string& error);

}  // namespace lineresults

#pragma once

#include "platform/Streams.h"

#include <string>

// Writes a file so that an existing file is never left half replaced: its
// new bytes go into a temporary file beside it, which replaces it only on
// Commit. A target that does not exist yet is written in place, as there is
// nothing to keep. Dropped without Commit, what was written is removed and an
// existing target stays untouched.
class TAtomicFileWriter : public TOutputStream {
public:
    enum class TDurability { Normal, Synced };

    // `target` is a native path whose folder exists.
    explicit TAtomicFileWriter(std::string target, TDurability durability = TDurability::Normal);
    ~TAtomicFileWriter() override;
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    void Write(const void* buffer, size_t count) override;
    void Commit();

private:
    void Discard();

    std::string FTarget;
    std::string FTemporary;  // empty when writing in place
    TDurability FDurability;
    int FHandle = -1;
    bool FInPlace = false;
};

// Replaces a file's whole content atomically.
void WriteFileAtomically(const std::string& target, const std::string& bytes,
                         TAtomicFileWriter::TDurability durability = TAtomicFileWriter::TDurability::Synced);

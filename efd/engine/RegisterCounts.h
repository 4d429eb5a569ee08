#pragma once
// The line counters of a run: one per register code (v_Registro0000 ...), the lines of the
// current block (QtdLinhasBloco) and of the whole file (QtdLinhasArquivo). Codes are interned
// once, so counting a line costs an index.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace efd {

class RegisterCounts {
public:
    int code(std::string_view reg); // the index of a register code, added when new
    int find(std::string_view reg) const; // -1 when the code was never seen
    const std::string& name(int code) const { return names_.at(static_cast<std::size_t>(code)); }
    int size() const { return static_cast<int>(names_.size()); } // the codes seen

    void reset();      // every counter to 0, nothing registered
    void startBlock(); // QtdLinhasBloco := 0

    void addLine(int code); // a register line: its counter, the block and the file
    void addBlockLine();    // a line of the block and the file that counts for no register
    void addFileLine();     // a line of the file alone (the block closings, 9990, 9999)

    std::int64_t count(int code) const { return counts_.at(static_cast<std::size_t>(code)); }
    std::int64_t count(std::string_view reg) const;
    std::int64_t linesInBlock() const { return block_; }
    std::int64_t linesInFile() const { return file_; }

    // Key-2 registration happens once per code and run.
    bool registered(int code) const { return registered_.at(static_cast<std::size_t>(code)); }
    void setRegistered(int code) { registered_.at(static_cast<std::size_t>(code)) = true; }

private:
    std::unordered_map<std::string, int> index_;
    std::vector<std::string> names_;
    std::vector<std::int64_t> counts_;
    std::vector<bool> registered_;
    std::int64_t block_ = 0;
    std::int64_t file_ = 0;
};

} // namespace efd

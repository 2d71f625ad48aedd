#pragma once
// One record file's writer: a thread that takes whole records, writes the latest one waiting
// atomically and durably (WriteFileAtomic), and keeps the outcomes for the owner's thread. A
// record handed over while another is being written waits; a newer one replaces it, as each
// holds the whole record.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kh::state {

class RecordWriter {
public:
    // What the writes finished since the last look came to.
    struct Outcomes {
        bool any = false;                   // a write finished
        std::string last;                   // the last one's failure; empty when it reached the file
        std::vector<std::string> failures;  // each failure in order, to be logged
    };

    explicit RecordWriter(std::string path);
    ~RecordWriter();  // writes what is waiting, then stops
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void Put(std::vector<std::uint8_t> bytes);
    Outcomes Take();  // without waiting
    Outcomes Wait();  // once nothing waits or is being written

    // Waits until no writer has a record waiting or being written, and leaves their outcomes
    // to their owners: for a reader of the files in this process (a test, a tool).
    static void WaitForAll();

private:
    void Run();
    void WaitIdle(std::unique_lock<std::mutex>& lock);

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<std::vector<std::uint8_t>> waiting_;
    bool writing_ = false;
    bool stop_ = false;
    Outcomes done_;
    std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace kh::state

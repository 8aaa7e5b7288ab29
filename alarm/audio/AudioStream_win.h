// One playing file: a thread of its own decodes it with a Media Foundation source reader, a few
// hundred milliseconds ahead, into waveOut buffers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace audio {

class FileStream {
public:
    // Opens the decoder and the output on the stream's thread; on failure returns null and sets
    // error to the layer's error code.
    static std::unique_ptr<FileStream> Open(const std::wstring& path, bool loop, UINT device, int& error);
    // The same without waiting for the decoder and the output: a failure to open only ends the
    // stream (it never plays).
    static std::unique_ptr<FileStream> OpenInBackground(const std::wstring& path, bool loop, UINT device, int& error);
    ~FileStream(); // stops the output and ends the thread
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    void Play(bool restart);
    void Stop();
    void Quit(); // stops the output and lets the thread end; the destructor then only waits for it
    bool IsPlaying() const;
    bool OpenedInBackground() const { return background_; }

private:
    FileStream(std::wstring path, bool loop, UINT device);
    class Worker;

    enum class Command { None, Play, Restart, Stop, Quit };
    void Post(Command command);
    void Ended(uint64_t serial); // the thread has played everything (or can play no more)

    std::unique_ptr<Worker> worker_;
    std::thread thread_;
    HANDLE commandEvent_ = nullptr; // owned; signalled for every posted command
    mutable std::mutex mutex_;
    Command pending_ = Command::None; // the latest command wins
    bool playing_ = false;            // what ChannelIsActive reports
    uint64_t commandSerial_ = 0;      // so the thread's "ended" does not undo a newer Play
    bool background_ = false;         // opened by OpenInBackground
};

} // namespace audio

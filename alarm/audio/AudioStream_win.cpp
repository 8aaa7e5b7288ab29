/*
 * Plays a sound file on a thread of its own: Media Foundation decodes it to PCM and waveOut plays
 * it from a small ring of reused buffers. The public methods leave the decoder and the device
 * alone; Post puts a command into a single slot and sets commandEvent_, and Worker::Run carries it
 * out. waveOut sets doneEvent_ when a buffer is finished, which wakes the same loop to refill it.
 * The command slot, its serial number and playing_ are shared between the threads under mutex_.
 * Open waits until the thread has opened the file and the output, while OpenInBackground returns
 * without that result.
 */
#include "alarm/audio/AudioStream_win.h"

#include "alarm/audio/Audio.h"
#include "alarm/audio/ComPtr_win.h"
#include "alarm/audio/MediaFoundation_win.h"

#include <mmsystem.h>
#include <mferror.h>

#include <array>
#include <cstring>
#include <future>
#include <vector>

namespace audio {

namespace {

// Four buffers of 200 ms: the decoder stays far enough ahead that a busy machine does not make
// the output starve, and a stop or restart is heard at once because waveOut drops queued buffers.
constexpr size_t kBufferCount = 4;
// A fifth of a second per buffer: 16-bit stereo at 44100 Hz is 176400 bytes per second, so a
// buffer takes 35280 bytes.
constexpr DWORD kBufferDivisor = 5;

int OpenError(HRESULT hr) {
    switch (hr) {
    case E_OUTOFMEMORY:
        return kErrorMemory;
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED):
    case HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION):
        return kErrorFileOpen;
    case MF_E_TOPO_CODEC_NOT_FOUND:
    case MF_E_INVALIDMEDIATYPE:
        return kErrorCodec;
    default:
        return kErrorFileForm;
    }
}

// Open acts on kErrorFormat by asking the decoder for 16-bit stereo, so a code moved to or from
// that result changes which files get a second try.
int OutputError(MMRESULT result) {
    switch (result) {
    case MMSYSERR_BADDEVICEID:
        return kErrorDevice;
    case MMSYSERR_ALLOCATED:
        return kErrorBusy;
    case MMSYSERR_NOMEM:
        return kErrorMemory;
    case WAVERR_BADFORMAT:
        return kErrorFormat;
    default:
        return kErrorDriver;
    }
}

struct CoInit {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ~CoInit() {
        // Each successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize; a failed
        // one must have none.
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

} // namespace

// Once the thread runs, the decoder, device and buffers here are used by that thread alone and
// need no lock. What it shares with callers lives in owner_ and is used under the owner's mutex_.
class FileStream::Worker {
public:
    Worker(FileStream& owner, std::wstring path, bool loop, UINT device)
        : owner_(owner), path_(std::move(path)), loop_(loop), device_(device) {}

    // The whole life of the stream's thread. Nothing may escape a thread entry.
    void ThreadMain(std::promise<int>& opened) noexcept {
        // These two are locals of the whole function so that they outlive the Close at its end,
        // which releases the reader and the device.
        CoInit com;
        MfSession session;
        bool reported = false;
        try {
            doneEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            int error = !doneEvent_ ? kErrorMemory : !session.Started() ? kErrorCodec : Open();
            // After this the creator may return: opened must not be touched again.
            reported = true;
            opened.set_value(error);
            if (error == kOk) {
                Run();
            } else {
                // Opened in the background, the stream may already have been told to play.
                std::lock_guard lock(owner_.mutex_);
                owner_.playing_ = false;
            }
        } catch (...) {
            if (!reported) {
                // FileStream::Open may still be waiting for this value and would wait for ever
                // without it. Once a value is set, a second set_value would throw, and a throw
                // from here ends the program.
                opened.set_value(kErrorMemory);
            } else {
                std::lock_guard lock(owner_.mutex_);
                owner_.playing_ = false; // a stream whose thread is gone plays no more
            }
        }
        Close();
    }

private:
    // waveOut keeps the addresses of header and bytes while a buffer is prepared, so neither may
    // move then. That is why the buffers sit in a fixed array and bytes is resized only before the
    // header is prepared.
    struct Buffer {
        std::vector<char> bytes;
        WAVEHDR header{};
        bool queued = false;
    };

    int Open() {
        HRESULT hr = Mf().CreateSourceReaderFromURL(path_.c_str(), nullptr, reader_.Put());
        if (FAILED(hr)) return OpenError(hr);
        // With all streams off first, the reader does not decode the others, such as the picture
        // track of a video file.
        reader_->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);
        if (FAILED(reader_->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), TRUE)))
            return kErrorFileForm; // a file without sound
        // 16-bit samples are asked for first; if the decoder refuses them, PCM with a sample size
        // of its choice will do.
        if (FAILED(SetPcmType(true)) && FAILED(SetPcmType(false))) return kErrorCodec;
        // Reading the first block before the output opens lets a decoder settle its output format
        // (some AAC decoders only know the real sample rate after the first frame). A file that
        // cannot be decoded fails here, so the caller can fall back to another sound.
        if (!ReadMore() && decodeFailed_) return kErrorCodec;
        // The block just read stays in pending_ and is the first to be played. A file that gives
        // no sound without a decoder error still opens, and ends at its first play.
        int error = OpenOutput();
        if (error == kErrorFormat && SUCCEEDED(SetStereo16Type())) {
            // The device refused the decoder's format (many channels, float): ask for plain stereo.
            RestartDecoding();
            // The earlier block was in the refused format, so it was dropped and the start of the
            // file is decoded again as stereo.
            ReadMore();
            error = OpenOutput();
        }
        return error;
    }

    HRESULT SetPcmType(bool sixteenBit) {
        ComPtr<IMFMediaType> type;
        HRESULT hr = Mf().CreateMediaType(type.Put());
        if (FAILED(hr)) return hr;
        type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
        type->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
        if (sixteenBit) type->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
        return reader_->SetCurrentMediaType(static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), nullptr,
                                            type.Get());
    }

    HRESULT SetStereo16Type() {
        ComPtr<IMFMediaType> current;
        // Used only when the current type cannot tell its rate; otherwise the file's own rate is
        // kept.
        UINT32 rate = 44100;
        if (SUCCEEDED(
                reader_->GetCurrentMediaType(static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), current.Put())))
            current->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate);
        ComPtr<IMFMediaType> type;
        HRESULT hr = Mf().CreateMediaType(type.Put());
        if (FAILED(hr)) return hr;
        type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
        type->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
        type->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, 2);
        type->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
        type->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, rate);
        // Two channels of two bytes make a 4-byte sample frame, so 44100 Hz needs 176400 bytes per
        // second. These fields must agree with one another.
        type->SetUINT32(MF_MT_AUDIO_BLOCK_ALIGNMENT, 4);
        type->SetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, rate * 4);
        type->SetUINT32(MF_MT_ALL_SAMPLES_INDEPENDENT, TRUE);
        return reader_->SetCurrentMediaType(static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), nullptr,
                                            type.Get());
    }

    bool CurrentFormat(std::vector<unsigned char>& format) {
        ComPtr<IMFMediaType> type;
        if (FAILED(reader_->GetCurrentMediaType(static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), type.Put())))
            return false;
        WAVEFORMATEX* wave = nullptr;
        UINT32 size = 0;
        if (FAILED(Mf().CreateWaveFormatExFromMFMediaType(type.Get(), &wave, &size, 0)) || !wave) return false;
        // The structure can carry extra bytes after WAVEFORMATEX, so all size bytes are kept.
        // ReadMore also compares formats as whole byte strings.
        format.assign(reinterpret_cast<unsigned char*>(wave), reinterpret_cast<unsigned char*>(wave) + size);
        CoTaskMemFree(wave);
        return size >= sizeof(WAVEFORMATEX);
    }

    int OpenOutput() {
        // This runs again for Open's second try and for a restart, so a device left from before is
        // closed first.
        CloseOutput();
        if (!CurrentFormat(format_)) return kErrorCodec;
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(format_.data());
        // Buffer sizes are rounded by nBlockAlign, so zero must not get past this line. As
        // kErrorFormat, the refusal also leads Open to try stereo.
        if (wave->nBlockAlign == 0 || wave->nAvgBytesPerSec < wave->nBlockAlign) return kErrorFormat;
        // With CALLBACK_EVENT the event is set on opening as well as for finished buffers, so Run
        // must look at the buffer flags and not take a wake-up as proof.
        MMRESULT result = waveOutOpen(&out_, device_, wave, reinterpret_cast<DWORD_PTR>(doneEvent_), 0, CALLBACK_EVENT);
        if (result != MMSYSERR_NOERROR) {
            out_ = nullptr;
            return OutputError(result);
        }
        size_t size = wave->nAvgBytesPerSec / kBufferDivisor;
        // A buffer holds whole sample frames only: 88888 bytes per second with 4-byte frames give
        // 17777, cut to 17776. A result of zero becomes one frame.
        size -= size % wave->nBlockAlign;
        if (size == 0) size = wave->nBlockAlign;
        blockAlign_ = wave->nBlockAlign;
        for (Buffer& buffer : buffers_) {
            buffer.bytes.resize(size);
            buffer.header = {};
            buffer.header.lpData = buffer.bytes.data();
            buffer.header.dwBufferLength = static_cast<DWORD>(size);
            if (waveOutPrepareHeader(out_, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return kErrorMemory;
            buffer.queued = false;
        }
        return kOk;
    }

    void CloseOutput() {
        if (!out_) return;
        // The reset hands back the buffers still queued; without it they could not be unprepared
        // and the device would refuse to close.
        waveOutReset(out_);
        for (Buffer& buffer : buffers_) {
            // OpenOutput may have stopped half way through the buffers, so the flag tells which
            // headers were prepared.
            if (buffer.header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out_, &buffer.header, sizeof(WAVEHDR));
            buffer.queued = false;
        }
        waveOutClose(out_);
        out_ = nullptr;
    }

    void Close() noexcept {
        // The device signals doneEvent_, so it is closed before the event handle is.
        CloseOutput();
        reader_.Reset();
        if (doneEvent_) CloseHandle(doneEvent_);
        doneEvent_ = nullptr;
    }

    void RestartDecoding() {
        PROPVARIANT start;
        PropVariantInit(&start);
        start.vt = VT_I8;
        start.hVal.QuadPart = 0;
        // GUID_NULL selects the reader's standard time unit of 100 ns; position 0 is the start of
        // the file.
        reader_->SetCurrentPosition(GUID_NULL, start);
        pending_.clear();
        pendingPos_ = 0;
        endOfData_ = false;
        endOfStreamSeen_ = false;
        // Each pass through a looping file has to give sound again before ReadMore starts another.
        dataSinceStart_ = false;
    }

    // Decodes the next block into pending_. At the end of a looping file decoding goes on from the
    // start, so the next buffer continues without a gap; false at the real end.
    bool ReadMore() {
        // A successful read may bring no sample or an empty one, so reading goes on until bytes
        // arrive or the data ends.
        for (;;) {
            if (endOfData_) return false;
            if (endOfStreamSeen_) {
                // A file that gave no sound at all would loop without end: it just ends.
                if (loop_ && dataSinceStart_) {
                    RestartDecoding();
                    continue;
                }
                endOfData_ = true;
                return false;
            }
            DWORD flags = 0;
            LONGLONG time = 0;
            ComPtr<IMFSample> sample;
            HRESULT hr = reader_->ReadSample(static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), 0, nullptr,
                                             &flags, &time, sample.Put());
            if (FAILED(hr) || (flags & MF_SOURCE_READERF_ERROR)) {
                endOfData_ = true;
                // Only a failure before any sound since the last start counts as a file that
                // cannot be decoded. Later errors end the sound like the end of the file, even
                // when it loops, and the bytes already in pending_ are still played.
                decodeFailed_ = !dataSinceStart_;
                return false;
            }
            if (flags & MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED) {
                std::vector<unsigned char> format;
                // Before the output is open a change does no harm, because OpenOutput asks for the
                // format afterwards.
                if (out_ && (!CurrentFormat(format) || format != format_)) {
                    // The output cannot change its format under way; the sound ends here.
                    endOfData_ = true;
                    return false;
                }
            }
            // The end is only noted here, since the same read may still carry a last sample; the
            // next call acts on it.
            if (flags & MF_SOURCE_READERF_ENDOFSTREAM) endOfStreamSeen_ = true;
            if (sample && AppendSample(sample.Get())) return true;
        }
    }

    bool AppendSample(IMFSample* sample) {
        ComPtr<IMFMediaBuffer> buffer;
        if (FAILED(sample->ConvertToContiguousBuffer(buffer.Put()))) return false;
        BYTE* data = nullptr;
        DWORD length = 0;
        if (FAILED(buffer->Lock(&data, nullptr, &length))) return false;
        // Once everything has been copied the vector starts over, so it does not grow with the
        // length of the file.
        if (pendingPos_ == pending_.size()) {
            pending_.clear();
            pendingPos_ = 0;
        }
        pending_.insert(pending_.end(), data, data + length);
        buffer->Unlock();
        if (length == 0) return false;
        dataSinceStart_ = true;
        return true;
    }

    DWORD Fill(Buffer& buffer) {
        size_t capacity = buffer.bytes.size();
        size_t filled = 0;
        while (filled < capacity) {
            // ReadMore returns true only after adding at least one byte, so n is never zero and
            // the loop moves on.
            if (pendingPos_ == pending_.size() && !ReadMore()) break;
            size_t n = std::min(capacity - filled, pending_.size() - pendingPos_);
            std::memcpy(buffer.bytes.data() + filled, pending_.data() + pendingPos_, n);
            filled += n;
            pendingPos_ += n;
        }
        // A buffer comes out short only when the data has ended, so this drops at most a broken
        // last sample frame: 1001 bytes with 4-byte frames become 1000.
        filled -= filled % blockAlign_;
        return static_cast<DWORD>(filled);
    }

    // This stays true until the decoder has reported its end, even if no sound is left; Fill then
    // returns 0 and endOfData_ turns it false.
    bool HasMoreSound() const { return pendingPos_ < pending_.size() || !endOfData_; }

    void Run() {
        HANDLE handles[2] = {owner_.commandEvent_, doneEvent_};
        bool playing = false;
        bool paused = false;
        bool finished = false;
        for (;;) {
            // Which event woke the thread does not matter: each round takes the waiting command
            // and checks all buffers. Both events reset themselves, and the one not consumed wakes
            // the loop again.
            WaitForMultipleObjects(2, handles, FALSE, INFINITE);
            Command command;
            uint64_t serial;
            {
                std::lock_guard lock(owner_.mutex_);
                command = std::exchange(owner_.pending_, Command::None);
                // Read under the same lock as the command, the serial tells Ended whether anything
                // was posted after this point.
                serial = owner_.commandSerial_;
            }
            if (command == Command::Quit) return;
            if (command == Command::Play && finished) command = Command::Restart; // an ended sound plays again
            switch (command) {
            case Command::Stop:
                // Stop only pauses the device; the queued buffers stay, so a later Play goes on
                // where the sound was.
                if (playing) waveOutPause(out_);
                // A second Stop must keep the pause, or the next Play would not release the
                // device.
                paused = playing || paused;
                playing = false;
                break;
            case Command::Play:
                if (paused) waveOutRestart(out_);
                paused = false;
                playing = true;
                break;
            case Command::Restart:
                if (out_) {
                    // The reset gives back what is queued and waveOutRestart lifts a pause left by
                    // Stop. With the flags cleared, all buffers are refilled from the start of the
                    // file.
                    waveOutReset(out_);
                    waveOutRestart(out_);
                    for (Buffer& buffer : buffers_) buffer.queued = false;
                }
                RestartDecoding();
                paused = finished = false;
                // After a sound has ended the output is closed and out_ is null, so it is opened
                // anew here.
                playing = out_ || OpenOutput() == kOk;
                if (!playing) {
                    finished = true; // the device went away since the last play
                    owner_.Ended(serial);
                }
                break;
            default:
                break;
            }
            // When playing, a command runs on into the loop below, so the first Play fills every
            // buffer at once; after that finished buffers keep the loop going.
            if (!playing) continue;
            bool anyQueued = false;
            for (Buffer& buffer : buffers_) {
                if (buffer.queued && (buffer.header.dwFlags & WHDR_DONE)) buffer.queued = false;
                if (!buffer.queued && HasMoreSound()) {
                    DWORD length = Fill(buffer);
                    if (length > 0) {
                        buffer.header.dwBufferLength = length;
                        buffer.queued = waveOutWrite(out_, &buffer.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
                    }
                }
                anyQueued = anyQueued || buffer.queued;
            }
            // Decoding ends up to four buffers, about 0.8 s, before the last sound is heard, so
            // the queue must be empty too.
            if (!anyQueued && !HasMoreSound()) {
                // The output is closed once everything is heard: an open device would keep the
                // audio system busy (and the computer awake) while the alarm window waits.
                CloseOutput();
                playing = false;
                finished = true;
                owner_.Ended(serial);
            }
        }
    }

    FileStream& owner_;
    std::wstring path_;
    bool loop_;
    UINT device_;
    HANDLE doneEvent_ = nullptr;
    ComPtr<IMFSourceReader> reader_;
    HWAVEOUT out_ = nullptr;
    std::vector<unsigned char> format_;
    DWORD blockAlign_ = 1;
    std::array<Buffer, kBufferCount> buffers_;
    std::vector<unsigned char> pending_; // decoded bytes not yet copied to a buffer
    size_t pendingPos_ = 0;
    bool endOfData_ = false;
    bool endOfStreamSeen_ = false;
    bool dataSinceStart_ = false;
    bool decodeFailed_ = false; // the decoder failed before giving any sound
};

// The worker gets a reference to an object still being built and only stores it; the thread that
// uses it starts later, in Open or OpenInBackground.
FileStream::FileStream(std::wstring path, bool loop, UINT device)
    : worker_(std::make_unique<Worker>(*this, std::move(path), loop, device)),
      commandEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

std::unique_ptr<FileStream> FileStream::Open(const std::wstring& path, bool loop, UINT device, int& error) {
    std::unique_ptr<FileStream> stream(new FileStream(path, loop, device));
    if (!stream->commandEvent_) {
        error = kErrorMemory;
        return nullptr;
    }
    std::promise<int> opened;
    std::future<int> result = opened.get_future();
    Worker* worker = stream->worker_.get();
    // The thread borrows opened from this stack frame, so the function must not return before
    // result.get() has its value.
    stream->thread_ = std::thread([worker, &opened] { worker->ThreadMain(opened); });
    error = result.get();
    if (error != kOk) return nullptr; // the thread has left; the destructor joins it
    return stream;
}

std::unique_ptr<FileStream> FileStream::OpenInBackground(const std::wstring& path, bool loop, UINT device,
                                                         int& error) {
    std::unique_ptr<FileStream> stream(new FileStream(path, loop, device));
    if (!stream->commandEvent_) {
        error = kErrorMemory;
        return nullptr;
    }
    stream->background_ = true;
    // The thread owns the promise nobody waits for.
    auto opened = std::make_shared<std::promise<int>>();
    Worker* worker = stream->worker_.get();
    stream->thread_ = std::thread([worker, opened] { worker->ThreadMain(*opened); });
    // Only a missing event is reported to the caller; what goes wrong with the file or the device
    // later does not reach error.
    error = kOk;
    return stream;
}

FileStream::~FileStream() {
    // Run waits without a time limit, so Quit has to be posted before the join. The event is
    // closed after it, because the thread waits on that handle until it leaves.
    Post(Command::Quit);
    if (thread_.joinable()) thread_.join();
    if (commandEvent_) CloseHandle(commandEvent_);
}

void FileStream::Post(Command command) {
    {
        std::lock_guard lock(mutex_);
        // A Quit still in the slot is final: no later command may replace it, or the join in the
        // destructor would not end.
        if (pending_ == Command::Quit) return;
        // The newest command replaces a waiting one, except that Play leaves a waiting Restart in
        // place; otherwise the sound would go on from its old position.
        if (!(command == Command::Play && pending_ == Command::Restart)) pending_ = command;
        ++commandSerial_;
        // playing_ changes here and not on the thread, so IsPlaying is true right after Play, even
        // while the file is still being opened.
        if (command == Command::Play || command == Command::Restart) playing_ = true;
        if (command == Command::Stop || command == Command::Quit) playing_ = false;
    }
    SetEvent(commandEvent_);
}

void FileStream::Play(bool restart) {
    Post(restart ? Command::Restart : Command::Play);
}

void FileStream::Stop() {
    Post(Command::Stop);
}

void FileStream::Quit() {
    // This does not wait for the thread; the destructor still joins it.
    Post(Command::Quit);
}

bool FileStream::IsPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void FileStream::Ended(uint64_t serial) {
    std::lock_guard lock(mutex_);
    // If a sound ends under serial 5 while a caller posts Play as serial 6, the numbers differ and
    // playing_ stays true; Run then turns that Play into a restart.
    if (serial == commandSerial_ && pending_ == Command::None) playing_ = false;
}

} // namespace audio

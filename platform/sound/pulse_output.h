// SoundOutput on the desktop's sound server (PulseAudio, or PipeWire's PulseAudio server).
// One stream, opened once and kept: a drop writes the new sound from its start, after
// throwing away what a sound still playing has queued. Once a sound has played out the
// stream is corked, so the server can stop its sink while the game sits idle; the next drop
// writes its sound and uncorks. No server, or no client library, is silence; the game makes
// no file to find the server (see pulse_server.h).
#pragma once

#include <chrono>

#include "pulse_library.h"
#include "sound_output.h"
#include "sound_test_log.h"

namespace mofu {

class PulseOutput final : public SoundOutput {
  public:
    PulseOutput() = default;
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    void Open(std::shared_ptr<const WaveSound> likely) override;
    void Play(std::shared_ptr<const WaveSound> sound) override;

  private:
    // Everything below runs with the main loop's lock held.
    bool StartLoop();
    void Connect();
    void StartStream();
    void DropStream();
    void Restart(bool cutOff);
    void CorkWhenPlayedOut(std::chrono::steady_clock::time_point end);
    void Feed(std::size_t bytes);
    bool PlayedOut() const;
    void Done(pa_operation* operation) const;

    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void OnUnderflow(pa_stream* stream, void* self);
    static void OnCorkDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                          void* self);

    const PulseLibrary* pa_ = nullptr;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_sample_spec wanted_{};  // the format the stream is (to be) opened with
    pa_sample_spec streamSpec_{};
    std::shared_ptr<const WaveSound> sound_;  // playing, or waiting for the stream
    std::size_t written_ = 0;
    bool waiting_ = false;
    std::chrono::steady_clock::time_point started_;
    pa_time_event* corkTimer_ = nullptr;
    std::chrono::steady_clock::time_point corkDue_;
    bool corked_ = false;
    SoundTestLog log_;
};

}  // namespace mofu

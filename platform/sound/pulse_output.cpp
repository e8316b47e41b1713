#include "pulse_output.h"

#include <algorithm>
#include <vector>

#include "pulse_server.h"

namespace mofu {
namespace {

pa_sample_spec SpecOf(const WaveSound& sound) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<std::uint32_t>(sound.rate);
    spec.channels = static_cast<std::uint8_t>(sound.channels);
    return spec;
}

std::size_t Bytes(const WaveSound& sound) {
    return sound.samples.size() * sizeof(std::int16_t);
}

std::chrono::microseconds Length(const WaveSound& sound) {
    const auto frames = sound.samples.size() / static_cast<std::size_t>(sound.channels);
    return std::chrono::microseconds(frames * 1'000'000 / static_cast<std::size_t>(sound.rate));
}

bool SameSpec(const pa_sample_spec& a, const pa_sample_spec& b) {
    return a.format == b.format && a.rate == b.rate && a.channels == b.channels;
}

// Written at once when a sound starts, whatever the server asked for, so it starts whole.
constexpr std::chrono::milliseconds kFirstWrite{1000};
// The stream's target buffer. Small, as a short-latency player's: with a deep buffer the
// server lost up to 10 ms from the start of a sound written to a stream that had run dry.
constexpr pa_usec_t kTargetLatencyUsec = 10'000;
// The server starts a stream once this much is queued; shorter sounds are padded to it.
constexpr pa_usec_t kStartUsec = 5'000;
// Played once when the stream opens: its first sound then starts as promptly as the rest.
constexpr pa_usec_t kPrimeUsec = 20'000;
// Written after every sound: a server that resamples holds a sound's last milliseconds until
// more comes, and a stream that has run dry may keep them until it is gone (PipeWire now and
// then did, on a busy machine, for a sound of another rate than its own).
constexpr pa_usec_t kTailUsec = 20'000;
// How long after a sound should have ended the stream is corked: time for the server to play
// what is queued (it would otherwise keep it until the stream is uncorked), and long enough
// that a game in play, a drop every second or so, does not cork and uncork at every drop. A
// drop that came just as the cork went out was heard with its first milliseconds damaged on
// PipeWire now and then.
constexpr std::chrono::milliseconds kCorkAfter{2000};

void WriteSilence(const PulseLibrary& pa, pa_stream* stream, std::size_t bytes) {
    const std::vector<std::uint8_t> silence(bytes, 0);
    pa.pa_stream_write(stream, silence.data(), silence.size(), nullptr, 0, PA_SEEK_RELATIVE);
}

class Locked {
  public:
    Locked(const PulseLibrary* pa, pa_threaded_mainloop* loop) : pa_(pa), loop_(loop) {
        pa_->pa_threaded_mainloop_lock(loop_);
    }
    ~Locked() { pa_->pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    const PulseLibrary* pa_;
    pa_threaded_mainloop* loop_;
};

}  // namespace

PulseOutput::~PulseOutput() {
    if (!loop_) return;
    pa_->pa_threaded_mainloop_stop(loop_);
    if (corkTimer_) pa_->pa_threaded_mainloop_get_api(loop_)->time_free(corkTimer_);
    DropStream();
    if (context_) {
        pa_->pa_context_disconnect(context_);
        pa_->pa_context_unref(context_);
    }
    pa_->pa_threaded_mainloop_free(loop_);
}

bool PulseOutput::StartLoop() {
    if (loop_) return true;
    pa_ = LoadPulseLibrary();
    if (!pa_) return false;
    loop_ = pa_->pa_threaded_mainloop_new();
    if (loop_ && pa_->pa_threaded_mainloop_start(loop_) < 0) {
        pa_->pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
    return loop_ != nullptr;
}

void PulseOutput::Open(std::shared_ptr<const WaveSound> likely) {
    if (!StartLoop()) return;
    Locked lock(pa_, loop_);
    if (likely && !stream_) wanted_ = SpecOf(*likely);
    Connect();
}

void PulseOutput::Play(std::shared_ptr<const WaveSound> sound) {
    if (!sound || !StartLoop()) return;
    Locked lock(pa_, loop_);
    Connect();
    const bool cutOff = !PlayedOut();
    sound_ = std::move(sound);
    written_ = 0;
    wanted_ = SpecOf(*sound_);
    if (stream_ && !PA_STREAM_IS_GOOD(pa_->pa_stream_get_state(stream_))) DropStream();
    const bool fits = stream_ && SameSpec(streamSpec_, wanted_);
    if (fits && pa_->pa_stream_get_state(stream_) == PA_STREAM_READY) {
        Restart(cutOff);
        return;
    }
    waiting_ = true;  // played as soon as the stream is ready
    if (!fits && context_ && pa_->pa_context_get_state(context_) == PA_CONTEXT_READY) StartStream();
}

// A server that went away, or was not there yet, is tried again at the next sound.
void PulseOutput::Connect() {
    if (context_ && PA_CONTEXT_IS_GOOD(pa_->pa_context_get_state(context_))) return;
    DropStream();
    if (context_) {
        pa_->pa_context_disconnect(context_);
        pa_->pa_context_unref(context_);
    }
    context_ = nullptr;
    const auto server = FindPulseServer();
    if (!server) return;
    context_ = pa_->pa_context_new(pa_->pa_threaded_mainloop_get_api(loop_), "mofu");
    if (!context_) return;
    if (!server->cookie.empty())
        pa_->pa_context_load_cookie_from_file(context_, server->cookie.c_str());
    pa_->pa_context_set_state_callback(context_, &PulseOutput::OnContextState, this);
    // Never start a server of our own: the desktop runs one, or the game is silent.
    pa_->pa_context_connect(context_, server->address.empty() ? nullptr : server->address.c_str(),
                            PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseOutput::StartStream() {
    DropStream();
    if (!wanted_.rate) return;
    stream_ = pa_->pa_stream_new(context_, "drop sound", &wanted_, nullptr);
    if (!stream_) return;
    streamSpec_ = wanted_;
    pa_->pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamState, this);
    pa_->pa_stream_set_write_callback(stream_, &PulseOutput::OnWritable, this);
    if (log_.On()) pa_->pa_stream_set_underflow_callback(stream_, &PulseOutput::OnUnderflow, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength =
        static_cast<std::uint32_t>(pa_->pa_usec_to_bytes(kTargetLatencyUsec, &wanted_));
    // A stream that runs dry stops and starts again as soon as a sound is written.
    buffer.prebuf = static_cast<std::uint32_t>(pa_->pa_usec_to_bytes(kStartUsec, &wanted_));
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_->pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0)
        DropStream();
}

void PulseOutput::DropStream() {
    if (!stream_) return;
    pa_->pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_->pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_->pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_->pa_stream_disconnect(stream_);
    pa_->pa_stream_unref(stream_);
    stream_ = nullptr;
    corked_ = false;
}

// The sound from its start, and the stream running. What a sound cut off still has queued
// is thrown away; a stream that ran dry is only written to, which the server starts on
// at once (a flush there loses the new sound's first milliseconds).
void PulseOutput::Restart(bool cutOff) {
    waiting_ = false;
    log_.Note("play", 0, Bytes(*sound_));
    if (cutOff) log_.Note("flush");
    if (cutOff) Done(pa_->pa_stream_flush(stream_, nullptr, nullptr));
    const auto firstWrite = pa_->pa_usec_to_bytes(
        std::chrono::duration_cast<std::chrono::microseconds>(kFirstWrite).count(), &streamSpec_);
    Feed(std::max(firstWrite, pa_->pa_stream_writable_size(stream_)));
    started_ = std::chrono::steady_clock::now();
    // Uncorked once the sound is queued, so it starts whole.
    if (corked_) log_.Note("uncork");
    if (corked_) Done(pa_->pa_stream_cork(stream_, 0, nullptr, nullptr));
    corked_ = false;
    CorkWhenPlayedOut(started_ + Length(*sound_));
}

void PulseOutput::CorkWhenPlayedOut(std::chrono::steady_clock::time_point end) {
    corkDue_ = end + kCorkAfter;
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(
        corkDue_ - std::chrono::steady_clock::now());
    const pa_usec_t due =
        pa_->pa_rtclock_now() + static_cast<pa_usec_t>(std::max<long long>(wait.count(), 0));
    if (corkTimer_)
        pa_->pa_context_rttime_restart(context_, corkTimer_, due);
    else
        corkTimer_ = pa_->pa_context_rttime_new(context_, due, &PulseOutput::OnCorkDue, this);
}

void PulseOutput::Feed(std::size_t bytes) {
    if (!sound_ || !stream_) return;
    const std::size_t frame = static_cast<std::size_t>(sound_->channels) * sizeof(std::int16_t);
    const std::size_t count = std::min(bytes, Bytes(*sound_) - written_) / frame * frame;
    if (count == 0) return;
    const auto* data = reinterpret_cast<const std::uint8_t*>(sound_->samples.data());
    pa_->pa_stream_write(stream_, data + written_, count, nullptr, 0, PA_SEEK_RELATIVE);
    written_ += count;
    log_.Note("write", written_, Bytes(*sound_));
    if (written_ < Bytes(*sound_)) return;
    // Shorter sounds padded to what the server starts on, and silence after every sound.
    const std::size_t start = pa_->pa_usec_to_bytes(kStartUsec, &streamSpec_);
    WriteSilence(
        *pa_, stream_,
        (written_ < start ? start - written_ : 0) + pa_->pa_usec_to_bytes(kTailUsec, &streamSpec_));
}

// All written, and time enough has passed for it to have played; a sound before then cuts
// this one off.
bool PulseOutput::PlayedOut() const {
    if (!sound_) return true;
    if (written_ < Bytes(*sound_)) return false;
    return std::chrono::steady_clock::now() - started_ >= Length(*sound_);
}

void PulseOutput::Done(pa_operation* operation) const {
    if (operation) pa_->pa_operation_unref(operation);
}

void PulseOutput::OnContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->pa_->pa_context_get_state(context) == PA_CONTEXT_READY && !output->stream_)
        output->StartStream();
}

void PulseOutput::OnStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->pa_->pa_stream_get_state(stream) != PA_STREAM_READY) return;
    output->log_.Note("ready");
    WriteSilence(*output->pa_, stream,
                 output->pa_->pa_usec_to_bytes(kPrimeUsec, &output->streamSpec_));
    output->corked_ = false;
    if (output->waiting_ && SameSpec(output->streamSpec_, output->wanted_))
        output->Restart(false);
    else
        output->CorkWhenPlayedOut(std::chrono::steady_clock::now() +
                                  std::chrono::microseconds(kPrimeUsec));
}

void PulseOutput::OnWritable(pa_stream*, std::size_t bytes, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    if (output->waiting_) return;
    output->Feed(bytes);
}

// A sound still being written (a long one) puts the cork off; so does one started since.
void PulseOutput::OnCorkDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    pa_stream* stream = output->stream_;
    if (!stream || output->corked_ || output->waiting_ ||
        output->pa_->pa_stream_get_state(stream) != PA_STREAM_READY)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < output->corkDue_ || !output->PlayedOut()) {
        output->CorkWhenPlayedOut(std::max(now, output->corkDue_ - kCorkAfter));
        return;
    }
    output->Done(output->pa_->pa_stream_cork(stream, 1, nullptr, nullptr));
    output->corked_ = true;
    output->log_.Note("cork");
}

// Only with the test log on: the stream ran dry, which is in order only once the whole
// sound has been written. It is the sound played out only once the sound has had time to
// play: the server runs dry for a moment after a cut's flush too, when the new sound's data
// has not reached it yet. The silence after every sound, longer than the stream's buffer,
// holds the true end's report back until then.
void PulseOutput::OnUnderflow(pa_stream*, void* self) {
    auto* output = static_cast<PulseOutput*>(self);
    const std::size_t total = output->sound_ ? Bytes(*output->sound_) : 0;
    output->log_.Note("underflow", output->written_, total);
    if (output->sound_ && output->PlayedOut())
        output->log_.Note("played_out", output->written_, total);
}

}  // namespace mofu

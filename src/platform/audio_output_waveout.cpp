// The sound output on the Windows multimedia API (waveOut).
//
// A feeder thread at raised priority keeps a ring of short buffers queued on
// the device, about 190 ms in all: it waits for the device's event, refills
// every buffer that has finished playing, in order, and queues it again. It
// fills and queues a buffer with the output lock held, so that a flush, made
// with the lock held too, never lets through a buffer filled before it. The
// play position is the device's own count of the samples it has played
// (waveOutGetPosition in samples), which a flush (waveOutReset) restarts.
#include "platform/audio_output.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>

// Short buffers: the device reports its position a buffer at a time.
enum { QUOB_OUTPUT_BUFFERS = 16, QUOB_OUTPUT_BUFFER_FRAMES = 512, QUOB_OUTPUT_FRAME_BYTES = 4 };

static struct {
    HWAVEOUT device;
    HANDLE event;
    HANDLE thread;
    volatile LONG stopping;
    CRITICAL_SECTION lock;
    QuobOutputFill fill;
    WAVEHDR headers[QUOB_OUTPUT_BUFFERS];
    short samples[QUOB_OUTPUT_BUFFERS][QUOB_OUTPUT_BUFFER_FRAMES * 2];
    int next;           // the buffer that finishes next
    DWORD lastSamples;  // the device's last reported position, which wraps at 2^32
    int64_t played;     // frames played since the device opened or was flushed
} output;

static char outputError[MAXERRORLENGTH + 32];

static const char* quobWaveError(const char* step, MMRESULT result)
{
    char text[MAXERRORLENGTH] = "";
    waveOutGetErrorTextA(result, text, sizeof text);
    snprintf(outputError, sizeof outputError, "%s: %s", step, text);
    return outputError;
}

// Fills the next buffer and queues it (the lock held).
static void quobQueueNext()
{
    WAVEHDR* header = &output.headers[output.next];
    output.fill((unsigned char*)header->lpData, (int)header->dwBufferLength);
    waveOutWrite(output.device, header, sizeof *header);
    output.next = (output.next + 1) % QUOB_OUTPUT_BUFFERS;
}

static DWORD WINAPI quobFeeder(LPVOID)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    quobOutputLock();
    for (int i = 0; i < QUOB_OUTPUT_BUFFERS; i++)
        quobQueueNext();
    quobOutputUnlock();
    while (WaitForSingleObject(output.event, INFINITE) == WAIT_OBJECT_0 && !output.stopping) {
        quobOutputLock();
        while (output.headers[output.next].dwFlags & WHDR_DONE)
            quobQueueNext();
        quobOutputUnlock();
    }
    return 0;
}

static void quobReleaseDevice()
{
    for (WAVEHDR& header : output.headers)
        if (header.dwFlags & WHDR_PREPARED)
            waveOutUnprepareHeader(output.device, &header, sizeof header);
    waveOutClose(output.device);
    CloseHandle(output.event);
    DeleteCriticalSection(&output.lock);
    output.device = nullptr;
}

int quobOutputOpen(int frequency, QuobOutputFill fill, int* latencyFrames, const char** why)
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = (DWORD)frequency;
    format.wBitsPerSample = 16;
    format.nBlockAlign = QUOB_OUTPUT_FRAME_BYTES;
    format.nAvgBytesPerSec = (DWORD)frequency * QUOB_OUTPUT_FRAME_BYTES;
    output.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    MMRESULT result = waveOutOpen(&output.device, WAVE_MAPPER, &format, (DWORD_PTR)output.event, 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        *why = quobWaveError("waveOutOpen", result);
        CloseHandle(output.event);
        output.device = nullptr;
        return 0;
    }
    InitializeCriticalSection(&output.lock);
    output.fill = fill;
    output.next = 0;
    output.stopping = 0;
    output.lastSamples = 0;
    output.played = 0;
    for (int i = 0; i < QUOB_OUTPUT_BUFFERS; i++) {
        WAVEHDR& header = output.headers[i];
        header = WAVEHDR{};
        header.lpData = (LPSTR)output.samples[i];
        header.dwBufferLength = sizeof output.samples[i];
        result = waveOutPrepareHeader(output.device, &header, sizeof header);
        if (result != MMSYSERR_NOERROR) {
            *why = quobWaveError("waveOutPrepareHeader", result);
            quobReleaseDevice();
            return 0;
        }
    }
    *latencyFrames = (QUOB_OUTPUT_BUFFERS - 1) * QUOB_OUTPUT_BUFFER_FRAMES;
    return 1;
}

void quobOutputStart()
{
    if (output.device && !output.thread)
        output.thread = CreateThread(nullptr, 0, quobFeeder, nullptr, 0, nullptr);
}

void quobOutputClose()
{
    if (!output.device)
        return;
    if (output.thread) {
        InterlockedExchange(&output.stopping, 1);
        SetEvent(output.event);
        WaitForSingleObject(output.thread, INFINITE);
        CloseHandle(output.thread);
        output.thread = nullptr;
    }
    waveOutReset(output.device);
    quobReleaseDevice();
}

void quobOutputLock()
{
    EnterCriticalSection(&output.lock);
}

void quobOutputUnlock()
{
    LeaveCriticalSection(&output.lock);
}

// The device's position in samples, or 0 when it gives none.
static int quobDeviceSamples(DWORD* samples)
{
    MMTIME time = {};
    time.wType = TIME_SAMPLES;
    if (!output.device || waveOutGetPosition(output.device, &time, sizeof time) != MMSYSERR_NOERROR ||
        time.wType != TIME_SAMPLES)
        return 0;
    *samples = time.u.sample;
    return 1;
}

int quobOutputPlayed(int64_t* frames)
{
    DWORD samples;
    if (!quobDeviceSamples(&samples))
        return 0;
    output.played += (DWORD)(samples - output.lastSamples);
    output.lastSamples = samples;
    *frames = output.played;
    return 1;
}

void quobOutputFlush()
{
    if (!output.device)
        return;
    // Every queued buffer comes back marked done; the feeder refills them
    // from now on.
    waveOutReset(output.device);
    SetEvent(output.event);
    output.played = 0;
    if (!quobDeviceSamples(&output.lastSamples))
        output.lastSamples = 0;
}

uint64_t quobOutputTicks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint64_t)now.QuadPart;
}

uint64_t quobOutputTicksPerSecond()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (uint64_t)frequency.QuadPart;
}

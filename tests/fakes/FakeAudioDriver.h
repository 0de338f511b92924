// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudioDriver.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// An output that pulls sound on a thread of its own, faster than real time,
// and can be told that its sound server has gone. Counts its starts.
class FakeAudioDriver : public Platform::AudioDriver {
public:
    static constexpr int Frames = 441;

    ~FakeAudioDriver() override { Stop(); }

    bool Start(Render render, void *data) override
    {
        Stop();
        if (!available)
            return false;
        ++starts;
        running_ = true;
        pulling_ = true;
        thread_ = std::thread([this, render, data] {
            std::vector<float> left(Frames), right(Frames);
            while (pulling_.load()) {
                if (!holding.load()) {
                    render(data, Frames, left.data(), right.data());
                    pulled += Frames;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        return true;
    }

    void Stop() override
    {
        pulling_ = false;
        if (thread_.joinable())
            thread_.join();
        running_ = false;
    }

    bool Running() const override { return running_.load(); }

    // The sound server goes away: nothing is pulled any more.
    void Lose()
    {
        running_ = false;
        pulling_ = false;
    }

    bool available = true;
    std::atomic<bool> holding{false}; // running, but asking for nothing (a busy sound server)
    std::atomic<int> starts{0};
    std::atomic<long> pulled{0};

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> pulling_{false};
    std::thread thread_;
};

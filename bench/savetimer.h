#pragma once
// Times every iteration of a manual-time benchmark alone; the counter median_us is the median of
// the iterations after the first `warmUp`.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace zarvo::bench {

class SaveTimer {
public:
    SaveTimer(benchmark::State &state, int warmUp) : m_state(state), m_warmUp(warmUp)
    {
        m_times.reserve(256);
    }
    ~SaveTimer()
    {
        if (int(m_times.size()) <= m_warmUp)
            return;
        std::vector<double> measured(m_times.begin() + m_warmUp, m_times.end());
        std::nth_element(measured.begin(), measured.begin() + measured.size() / 2,
                         measured.end());
        m_state.counters["median_us"] = measured[measured.size() / 2] * 1e6;
    }
    template <typename F> bool time(F f)
    {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = f();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        m_state.SetIterationTime(took.count());
        m_times.push_back(took.count());
        return ok;
    }

private:
    benchmark::State &m_state;
    int m_warmUp;
    std::vector<double> m_times;
};

} // namespace zarvo::bench

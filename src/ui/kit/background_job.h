#pragma once

// A short job of the start-up or of a colour change, run on Qt's shared pool
// of worker threads rather than on a thread of its own.
//
// Qt's raster painter spreads the fills of a tall path over the same pool,
// unless it already paints on one of the pool's threads. A job painting on a
// thread of its own would wake one pool thread per 64 scan lines (as many as
// the machine has cores), each keeping its stack until the pool lets it go.
// On the pool, the job paints alone.

#include <algorithm>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include <QThreadPool>

namespace pomvee::ui {

// At most this many worker threads, however many cores the machine has: the
// device's painting is small, and each thread's stack stays resident while the
// pool keeps the thread.
inline constexpr int kWorkerThreadsAtMost = 2;

inline void keepWorkerPoolSmall() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::min(pool->maxThreadCount(), kWorkerThreadsAtMost));
}

// The result of a job on the pool. Dropping it waits for the job: what the job
// uses (fonts, the painter's tables) must outlive it, and the application
// object goes before the pool waits for its jobs.
template <typename Result>
class [[nodiscard]] BackgroundJob {
  public:
    explicit BackgroundJob(std::future<Result> result) : result_(std::move(result)) {}
    BackgroundJob(BackgroundJob&&) noexcept = default;
    BackgroundJob& operator=(BackgroundJob&& other) noexcept {
        finish();
        result_ = std::move(other.result_);
        return *this;
    }
    ~BackgroundJob() { finish(); }

    Result get() { return result_.get(); }

  private:
    void finish() {
        if (result_.valid()) result_.wait();
    }

    std::future<Result> result_;
};

template <typename Job>
BackgroundJob<std::invoke_result_t<Job>> runInBackground(Job job) {
    using Result = std::invoke_result_t<Job>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
    return BackgroundJob<Result>(std::move(result));
}

}  // namespace pomvee::ui

#include "workers/jobs.h"

namespace torvik::workers {

const WorkerServices& program_services() {
    static const WorkerServices services{};
    return services;
}

void compute_job(ComputeJob, const WorkerServices&) {}

void render_job(RenderJob, const WorkerServices&) {}

void warm_up(const WorkerServices&) {}

}  // namespace torvik::workers

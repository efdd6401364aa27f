#include "app/shell/BrackwaterApp.h"
#include "app/snapshot/Snapshotter.h"

int main(int argc, char** argv) {
    const LaunchArguments arguments{{argv + std::min(argc, 1), argv + argc}};
    auto lock = BrackwaterApp::claim(arguments);
    if (!lock) return lock.error();

    BrackwaterApp application(arguments, std::move(*lock));
    TaskScope tasks;
    tasks.spawn(Snapshotter::runIfRequested(&application.delegate(), arguments));
    application.run();
}

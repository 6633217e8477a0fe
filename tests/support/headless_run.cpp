#include "headless_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

std::string TestFolder(const std::string& root)
{
    std::string dir = root + "/" + testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir(root.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

HeadlessRun RunHeadless(const std::string& binary, const std::string& scriptPath, const std::string& folder)
{
    static int counter;
    std::string errPath = folder + "/run" + std::to_string(++counter) + ".err";
    // The run's own settings; no BUSOLKA_ variable of the caller's leaks in.
    std::vector<std::string> env = {"BUSOLKA_BACKEND=headless", "BUSOLKA_SCRIPT=" + scriptPath};
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "BUSOLKA_", 8) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string program = binary;
    char* argv[] = {&program[0], nullptr};
    pid_t pid;
    auto start = std::chrono::steady_clock::now();
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << binary;
    if (spawned != 0) return HeadlessRun{-1, "cannot start " + binary, 0};
    int status = 0;
    const auto limit = std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return HeadlessRun{-1, ReadWholeFile(errPath), 60};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return HeadlessRun{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadWholeFile(errPath), seconds};
}

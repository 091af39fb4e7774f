#pragma once
// A shell line run the way the renderer's tests run it: its exit status,
// what it wrote to standard error and how long it took.

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct Outcome
{
    int status = -1;
    std::string errors;
    double seconds = 0;
};

// Runs line in folder. Standard error is captured by the parent shell into
// errorsPath (so that a process the line started cannot hold it open), read
// and removed.
inline Outcome RunShell(const std::string& folder, const std::string& line, const std::string& errorsPath)
{
    const std::string command = "cd '" + folder + "' && { " + line + " ; } 2>'" + errorsPath + "'";
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream text;
    text << std::ifstream(errorsPath, std::ios::binary).rdbuf();
    outcome.errors = text.str();
    std::remove(errorsPath.c_str());
    return outcome;
}

// calendar driven live, as a user or another program drives it: typed to
// and read from as it goes, on a pseudo-terminal of its own or with a pipe
// at each end, each piece of its output compared as it comes.
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "difference.h"
#include "posix_process.h"
#include "same_bytes.h"

// calendar running in a folder of its own, typed to and read from as it
// goes: on a pseudo-terminal of its own, or with a pipe at each end. A
// program that a failed test leaves running is killed with the object.
class live_calendar {
public:
    enum class attached_to { terminal, pipes };

    // program: calendar's path; extra_env: "NAME=value" settings for the
    // program, on pipes only.
    live_calendar(const std::filesystem::path& program, attached_to how,
                  const std::vector<std::string>& extra_env = {})
    {
        if (how == attached_to::pipes) {
            owned_pipe to_program = open_pipe();
            owned_pipe from_program = open_pipe();
            pid_ = start_program(program_command(program), dir_.path(), to_program.read_end.get(),
                                 from_program.write_end.get(), STDERR_FILENO, extra_env);
            input_ = std::move(to_program.write_end);
            output_ = std::move(from_program.read_end);
            return;
        }
        owned_fd terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        char name[64];
        if (terminal.get() < 0 || ::grantpt(terminal.get()) != 0 ||
            ::unlockpt(terminal.get()) != 0 ||
            ::ptsname_r(terminal.get(), name, sizeof name) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        // The program's end stays open here too, until the program ends:
        // until the program has opened it, the terminal's end would read
        // as closed.
        program_end_ = owned_fd(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
        pid_ = start_on_terminal(program_command(program), dir_.path(), name);
        output_ = owned_fd(::fcntl(terminal.get(), F_DUPFD_CLOEXEC, 0));
        input_ = std::move(terminal);
    }
    live_calendar(const live_calendar&) = delete;
    live_calendar& operator=(const live_calendar&) = delete;
    ~live_calendar()
    {
        end_input();
        if (!reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void type(const std::string& text)
    {
        ASSERT_EQ(::write(input_.get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }
    // Whether the program's next output is expected, byte for byte: read
    // until it is, or until it departs from it, which fails at once, or
    // stops short of it, which fails once the program has been silent for
    // silence_limit.
    testing::AssertionResult writes(const std::string& expected)
    {
        const read_end end = read_expected(output_.get(), seen_, expected, pid_);
        const std::string got = seen_.substr(0, expected.size());
        seen_.erase(0, expected.size());
        testing::AssertionResult same = same_bytes(got, expected);
        if (!same && end == read_end::silent) {
            same << "(the program then fell silent for " << silence_limit.count()
                 << " s: no output, no CPU time)\n";
        } else if (!same && end == read_end::closed) {
            same << "(the program's output then closed)\n";
        }
        return same;
    }
    void end_input() { input_.close(); }
    // Waits for the program to end; one that falls silent first (see
    // silence_limit) fails the test. Returns whether it exited with the
    // given code.
    testing::AssertionResult exits_with(int code)
    {
        int status = 0;
        const bool ended = wait_for_end(pid_, status);
        reaped_ = true;
        program_end_.close();
        if (!ended) {
            return testing::AssertionFailure()
                   << "the program did not end: it was silent for " << silence_limit.count()
                   << " s (no output, no CPU time), waiting for input";
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != code) {
            return testing::AssertionFailure() << "wait status " << status;
        }
        return testing::AssertionSuccess();
    }
    bool running()
    {
        reaped_ = ::waitpid(pid_, nullptr, WNOHANG) != 0;
        return !reaped_;
    }
    // Whether nothing more arrives within the given time but, perhaps, the
    // end of the output.
    testing::AssertionResult quiet_for(std::chrono::milliseconds time)
    {
        read_for(output_.get(), seen_, time);
        if (!seen_.empty()) {
            return testing::AssertionFailure()
                   << "more output: \"" << escaped(std::exchange(seen_, "")) << "\"";
        }
        return testing::AssertionSuccess();
    }

private:
    scratch_dir dir_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    owned_fd input_{-1};
    owned_fd output_{-1};
    owned_fd program_end_{-1};
    std::string seen_;  // read, and not yet expected
};

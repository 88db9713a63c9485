// The manual pages' statements against what the programs do: each EXIT
// STATUS statement, for the cases that its words name, with the whole
// message that each failure writes (the home of the programs' exit
// statuses and messages; calendar_streams_test.cpp has what lies beyond
// them), and every example session of calendar's input rules, run live
// through pipes, as its pages show them.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>

#include "answers.h"
#include "live_calendar.h"
#include "posix_process.h"
#include "read_file.h"

namespace {

// The lines of a page's section, from its ".SH" line to the next, with
// roff's escapes for a minus and a backslash undone.
std::vector<std::string> section(const std::filesystem::path& page, const std::string& name)
{
    std::istringstream text(read_file(page));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inside = line == ".SH " + name || line == ".SH \"" + name + "\"";
            continue;
        }
        if (inside) {
            line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            lines.push_back(std::regex_replace(line, std::regex(R"(\\e)"), "\\"));
        }
    }
    return lines;
}

// The words of a line of running text: a font request's arguments without
// their quotes, or the line itself.
std::string words_of(const std::string& line)
{
    if (line.rfind(".B ", 0) == 0 || line.rfind(".BR ", 0) == 0 || line.rfind(".I ", 0) == 0) {
        std::string words = line.substr(line.find(' ') + 1);
        std::erase(words, '"');
        return words;
    }
    return line;
}

// What a statement says the program does: exit with a status, or end by a
// signal; and whether with a message on standard error, silently, or
// either.
struct outcome {
    int status = -1;
    int signal = 0;
    std::optional<bool> message;
};

// One statement of an EXIT STATUS section: an entry (".TP" and ".B" with
// its status, then its words), or a sentence of a paragraph, which names
// its outcome in words ("status 1", "by SIGPIPE").
struct statement {
    std::string words;
    outcome says;
};

std::vector<statement> exit_statements(const std::filesystem::path& page)
{
    std::vector<statement> found;
    std::string paragraph;
    const auto end_paragraph = [&] {
        std::istringstream sentences(std::regex_replace(paragraph, std::regex(R"(\. )"), ".\n"));
        for (std::string sentence; std::getline(sentences, sentence);) {
            outcome says;
            std::smatch status;
            if (std::regex_search(sentence, status, std::regex(R"(status (\d+))"))) {
                says.status = std::stoi(status[1]);
            } else if (sentence.find("by SIGPIPE") != std::string::npos) {
                says.signal = SIGPIPE;
            }
            found.push_back({sentence, says});
        }
        paragraph.clear();
    };
    bool in_entry = false;
    bool in_paragraph = false;
    const std::vector<std::string> lines = section(page, "EXIT STATUS");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == ".TP" || line == ".PP") {
            if (in_paragraph) {
                end_paragraph();
            }
            in_entry = line == ".TP" && i + 1 < lines.size() && lines[i + 1].rfind(".B ", 0) == 0;
            in_paragraph = line == ".PP";
            if (in_entry) {
                found.push_back({"",
                                 {.status = std::stoi(lines[++i].substr(3)),
                                  .signal = 0,
                                  .message = std::nullopt}});
            }
        } else if (in_entry) {
            found.back().words += words_of(line) + " ";
        } else if (in_paragraph) {
            paragraph += words_of(line) + " ";
        }
    }
    if (in_paragraph) {
        end_paragraph();
    }
    for (statement& s : found) {
        if (s.words.find("silently") != std::string::npos) {
            s.says.message = false;
        } else if (s.words.find("message") != std::string::npos) {
            s.says.message = true;
        }
    }
    return found;
}

// A case that a statement's words name, how to bring it about, and the
// message that the program must then write, whole, if any: it names the
// program by the name it was started under, and the failure with the
// system's reason, so that two statements that end alike (status 1, a
// message) cannot pass for each other's. Several cases may stand for one
// statement.
struct exit_case {
    const char* words;
    std::function<program_run(const std::filesystem::path& folder)> run;
    std::string message = "";
};

// A program's message for a failure, with the system's reason.
std::string failure_message(const std::filesystem::path& program, const char* what, int error)
{
    return program.filename().string() + ": " + what + ": " + std::strerror(error) + "\n";
}

program_run run_with(const std::filesystem::path& program, const std::filesystem::path& folder,
                     const std::string& input, int input_fd = -1, int output_fd = -1,
                     sigpipe on_sigpipe = sigpipe::default_action)
{
    return run_program({.argv = program_command(program),
                        .workdir = folder,
                        .input = input,
                        .input_fd = input_fd,
                        .output_fd = output_fd,
                        .on_sigpipe = on_sigpipe});
}

// Checks each case against the one statement of the page whose words name
// it: there must be one, and the program must do what it says.
void check_exit_statements(const std::filesystem::path& page, const std::vector<exit_case>& cases)
{
    const std::vector<statement> statements = exit_statements(page);
    for (const exit_case& c : cases) {
        SCOPED_TRACE(page.filename().string() + ", " + c.words);
        std::vector<const statement*> naming;
        for (const statement& s : statements) {
            if (s.words.find(c.words) != std::string::npos) {
                naming.push_back(&s);
            }
        }
        ASSERT_EQ(naming.size(), 1U) << "the EXIT STATUS section should name this case once";
        const outcome& says = naming.front()->says;
        const scratch_dir dir;
        const program_run run = c.run(dir.path());
        ASSERT_EQ(run.stopped, "");
        EXPECT_EQ(run.exit_status, says.status) << "the manual says: " << naming.front()->words;
        if (!c.message.empty()) {
            EXPECT_EQ(run.errors, c.message) << "the manual says: " << naming.front()->words;
        }
        EXPECT_EQ(run.signal, says.signal) << "the manual says: " << naming.front()->words;
        if (says.message) {
            EXPECT_EQ(!run.errors.empty(), *says.message)
                << "the manual says: " << naming.front()->words
                << "\nstandard error: " << run.errors;
        }
    }
}

const std::filesystem::path calendar_program = CALENDAR_PATH;
const std::filesystem::path fixedcal_program = FIXEDCAL_PATH;

program_run into_full_disk(const std::filesystem::path& program,
                           const std::filesystem::path& folder,
                           const std::string& input = "2018 7\n0 0\n")
{
    const owned_fd full = open_fd("/dev/full", O_WRONLY);
    return run_with(program, folder, input, -1, full.get());
}

program_run into_closed_pipe(const std::filesystem::path& folder, sigpipe on_sigpipe)
{
    owned_pipe answers = open_pipe();
    answers.read_end.close();
    return run_with(calendar_program, folder, "2018 7\n0 0\n", -1, answers.write_end.get(),
                    on_sigpipe);
}

}  // namespace

// DESCRIPTION: each text that a page quotes (\(lq...\(rq) or shows in bold
// (but the program's own name) is in what its program writes, as its golden
// output holds it: a text changed in the program and not in its page fails.
TEST(Manual, DescriptionsQuoteWhatTheProgramsWrite)
{
    const std::regex quoted(R"re(^\.RB \\\(lq "?(.*?)"? \\\(rq)re");
    const struct {
        const char* page;
        const char* golden;
    } pages[] = {{CALENDAR_MANUAL, "july-2018.out"}, {FIXEDCAL_MANUAL, "fixedcal.out"}};
    for (const auto& p : pages) {
        const std::string output = read_file(std::filesystem::path(GOLDEN_DIR) / p.golden);
        int texts = 0;
        for (const std::string& line : section(p.page, "DESCRIPTION")) {
            std::smatch match;
            std::string text;
            if (std::regex_search(line, match, quoted)) {
                text = match[1];
            } else if (line.rfind(".B ", 0) == 0 && line.find('@') == std::string::npos) {
                text = words_of(line);
            } else {
                continue;
            }
            ++texts;
            EXPECT_NE(output.find(text), std::string::npos)
                << p.page << " shows \"" << text << "\", which " << p.golden << " does not hold";
        }
        EXPECT_GT(texts, 2) << p.page << ": its DESCRIPTION shows no text of the program's";
    }
}

TEST(Manual, CalendarsExitStatus)
{
    check_exit_statements(
        CALENDAR_MANUAL,
        {
            {"after a year of 0",
             [](const auto& folder) {
                 return run_with(calendar_program, folder, "2018 7\n0 0\n");
             }},
            {"or at the end of the input",
             [](const auto& folder) { return run_with(calendar_program, folder, "2018 7\n"); }},
            // However the run ends: by a year of 0, or by the end of the
            // input, before a query or after one.
            {"output could not be written",
             [](const auto& folder) { return into_full_disk(calendar_program, folder); },
             failure_message(calendar_program, "write error", ENOSPC)},
            {"output could not be written",
             [](const auto& folder) { return into_full_disk(calendar_program, folder, ""); },
             failure_message(calendar_program, "write error", ENOSPC)},
            {"output could not be written",
             [](const auto& folder) {
                 return into_full_disk(calendar_program, folder, "2018 7\n");
             },
             failure_message(calendar_program, "write error", ENOSPC)},
            {"the input could not be read",
             [](const auto& folder) {
                 const owned_fd folder_to_read = open_fd("/", O_RDONLY | O_DIRECTORY);
                 return run_with(calendar_program, folder, "", folder_to_read.get());
             },
             failure_message(calendar_program, "read error", EISDIR)},
            {"A reader that has gone away",
             [](const auto& folder) { return into_closed_pipe(folder, sigpipe::default_action); }},
            {"Where SIGPIPE is ignored",
             [](const auto& folder) { return into_closed_pipe(folder, sigpipe::ignored); },
             failure_message(calendar_program, "write error", EPIPE)},
        });
}

TEST(Manual, FixedcalsExitStatus)
{
    check_exit_statements(
        FIXEDCAL_MANUAL,
        {
            {"all of the output was written",
             [](const auto& folder) { return run_with(fixedcal_program, folder, ""); }},
            {"some output could not be written",
             [](const auto& folder) { return into_full_disk(fixedcal_program, folder); },
             failure_message(fixedcal_program, "write error", ENOSPC)},
        });
}

// DIAGNOSTICS: a message names the program by the name it was started
// under; where it was started under none (an empty argv[0], which execve
// allows), by its own.
TEST(Manual, AProgramStartedUnderNoNameGivesItsOwn)
{
    if (program_command(calendar_program).size() != 1) {
        GTEST_SKIP() << "an emulator starts the programs, under an argv[0] of its own";
    }
    const std::pair<std::filesystem::path, std::string> programs[] = {
        {calendar_program, "calendar"}, {fixedcal_program, "fixedcal"}};
    for (const auto& [program, own] : programs) {
        const scratch_dir folder;
        const owned_fd full = open_fd("/dev/full", O_WRONLY);
        const program_run run =
            run_program({.argv = {"bash", "-c", "exec -a '' \"$0\"", program.string()},
                         .workdir = folder.path(),
                         .input = "2018 7\n0 0\n",
                         .output_fd = full.get()});
        EXPECT_EQ(run.exit_status, EXIT_FAILURE) << own;
        EXPECT_EQ(run.errors, own + ": write error: " + std::strerror(ENOSPC) + "\n");
    }
}

namespace {

// One example session of calendar's input rules: what is typed, a line at
// a time ("end of input" ends it), and what calendar writes after each.
struct example_step {
    std::string typed;
    std::string writes;  // "prompt, 2018/7, newline, ..., waits" and the like
};
using example = std::vector<example_step>;

// The examples of calendar's INPUT section, and each rule with how many
// examples stand under it.
struct input_examples {
    std::vector<example> sessions;
    std::vector<std::pair<std::string, int>> rules;
};

input_examples examples_of(const std::filesystem::path& page)
{
    input_examples found;
    bool in_example = false;
    const auto next_session = [&] {
        if (found.sessions.empty() || !found.sessions.back().empty()) {
            found.sessions.emplace_back();
        }
    };
    const std::vector<std::string> lines = section(page, "INPUT");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line == ".TP" && i + 1 < lines.size() && lines[i + 1].rfind(".B ", 0) == 0) {
            found.rules.emplace_back(words_of(lines[i + 1]), 0);
        } else if (line == ".EX") {
            in_example = true;
            next_session();
            if (!found.rules.empty()) {
                ++found.rules.back().second;
            }
        } else if (line == ".EE") {
            in_example = false;
        } else if (in_example && line.empty()) {
            next_session();
        } else if (in_example && line.rfind("< ", 0) == 0) {
            found.sessions.back().push_back({line.substr(2), ""});
        } else if (in_example && line.rfind("> ", 0) == 0 && !found.sessions.back().empty()) {
            found.sessions.back().back().writes = line.substr(2);
        }
    }
    return found;
}

// The bytes that an example's words name ("prompt", "year/month" for its
// calendar, "newline", "nothing"), and how the program then goes on: in
// *ends_with, the status it ends with, or none where it waits.
std::string bytes_of(const std::string& writes, std::optional<int>* ends_with)
{
    std::string bytes;
    std::istringstream words(writes);
    *ends_with = std::nullopt;
    for (std::string word; std::getline(words >> std::ws, word, ',');) {
        std::smatch parts;
        if (word == "prompt") {
            bytes += prompt;
        } else if (word == "newline") {
            bytes += "\n";
        } else if (std::regex_match(word, parts, std::regex(R"((-?\d+)/(-?\d+))"))) {
            bytes += answer_to(std::stoll(parts[1]), std::stoll(parts[2]));
        } else if (std::regex_match(word, parts, std::regex(R"(ends with status (\d+))"))) {
            *ends_with = std::stoi(parts[1]);
        } else if (word != "nothing" && word != "waits") {
            ADD_FAILURE() << "an example's words that the test does not know: " << word;
        }
    }
    return bytes;
}

}  // namespace

TEST(Manual, CalendarsInputExamplesAreWhatItDoes)
{
    const input_examples examples = examples_of(CALENDAR_MANUAL);
    for (const auto& [input_rule, count] : examples.rules) {
        EXPECT_GT(count, 0) << "the rule \"" << input_rule << "\" has no example";
    }
    ASSERT_FALSE(examples.sessions.empty());
    constexpr std::chrono::milliseconds settle{200};
    for (const example& session : examples.sessions) {
        live_calendar calendar(calendar_program, live_calendar::attached_to::pipes);
        ASSERT_TRUE(calendar.writes(std::string(prompt)));
        for (const example_step& step : session) {
            SCOPED_TRACE("typed: " + step.typed + "; writes: " + step.writes);
            if (step.typed == "end of input") {
                calendar.end_input();
            } else {
                calendar.type(step.typed + "\n");
            }
            std::optional<int> ends_with;
            const std::string bytes = bytes_of(step.writes, &ends_with);
            ASSERT_TRUE(calendar.writes(bytes));
            if (ends_with) {
                ASSERT_TRUE(calendar.exits_with(*ends_with));
                // And it wrote nothing more than the example says.
                ASSERT_TRUE(calendar.quiet_for(std::chrono::milliseconds(0)));
            } else {
                ASSERT_TRUE(calendar.quiet_for(settle));
                ASSERT_TRUE(calendar.running()) << "it ended where the manual says it waits";
            }
        }
    }
}

#pragma once
// The real game binary under remote control through pipes, as a QA script drives it:
// one JSON command per line in, one JSON reply per line out; log lines are dropped.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

class GameProcess {
public:
    using json = nlohmann::json;

    // Starts `longshot --automation --seed 1 --data-dir DIR` followed by `extra` (another build
    // of the game where `binary` is given).
    GameProcess(const std::filesystem::path& dataDir, std::vector<std::string> extra,
                std::string binary = LONGSHOT_BINARY)
        : GameProcess(std::vector<std::string>{std::move(binary)}, dataDir, std::move(extra)) {}
    // The same for another command line in front of the options: an installed copy of the
    // game, or the game under a wrapper (found through PATH).
    GameProcess(std::vector<std::string> command, const std::filesystem::path& dataDir,
                std::vector<std::string> extra) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        std::vector<std::string> args = std::move(command);
        for (std::string a : {"--automation", "--seed", "1", "--data-dir"}) args.push_back(a);
        args.push_back(dataDir.string());
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, STDERR_FILENO);
            close(in[0]), close(in[1]), close(out[0]), close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() {
        if (to_) fclose(to_);
        if (from_) fclose(from_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Sends one raw line; returns the reply parsed, or null once the game has ended.
    json sendLine(const std::string& line) {
        std::string out = line + "\n";  // written whole: a line may hold a NUL byte
        fwrite(out.data(), 1, out.size(), to_);
        fflush(to_);
        std::string reply;
        int c;
        while ((c = fgetc(from_)) != EOF && c != '\n') reply.push_back(char(c));
        if (reply.empty() && c == EOF) return nullptr;
        return json::parse(reply);  // every reply is exactly one JSON line
    }
    json send(const json& command) {
        json r = sendLine(command.dump());
        return r.is_null() ? json{{"ok", false}, {"error", "the game ended"}} : r;
    }
    json get(const std::string& path, const std::string& component, const std::string& field) {
        return send({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    bool ok(const json& command) { return send(command)["ok"] == true; }
    bool atEnd() { return fgetc(from_) == EOF; }
    pid_t pid() const { return pid_; }
    // Waits for the process to end; its exit status, or -1 if it did not exit normally.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

}  // namespace testsupport

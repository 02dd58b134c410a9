#pragma once
// The share screen's dialogs: zenity started from an argument vector (never a
// shell), with a line channel to its input (the busy dialog's text) and its
// printed answer (the chosen row). The recording host stands in for tests.

#include <map>
#include <string>
#include <vector>

namespace social {

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // Whether dialogs can be shown at all.
    virtual bool Available() const = 0;
    // An id for the dialog, -1 when it did not start. argv[0] is the program.
    virtual int Open(std::vector<std::string> const& argv) = 0;
    // Hands the dialog one line on its input.
    virtual void Send(int id, std::string const& line) = 0;
    // True once the dialog has ended: its exit code (-1 when it was killed)
    // and what it printed.
    virtual bool Finished(int id, int* status, std::string* output) = 0;
    // Ends a dialog that is still up.
    virtual void Close(int id) = 0;
};

class ZenityDialogs final : public DialogHost {
public:
    explicit ZenityDialogs(std::string program = "zenity");
    ~ZenityDialogs() override;
    bool Available() const override;
    int Open(std::vector<std::string> const& argv) override;
    void Send(int id, std::string const& line) override;
    bool Finished(int id, int* status, std::string* output) override;
    void Close(int id) override;

private:
    struct Running {
        int pid;
        int input;   // our end of its standard input
        int output;  // our end of its standard output
        std::string printed;
    };
    void Drain(Running& r);
    void Forget(int id);

    std::string program_;
    std::map<int, Running> running_;
    int next_ = 1;
};

class RecordingDialogs final : public DialogHost {
public:
    struct Dialog {
        std::vector<std::string> argv;
        std::vector<std::string> sent;
        bool ended = false;
        bool closed = false;  // ended by the program
        int status = 0;
        std::string output;
    };
    bool available = true;
    std::vector<Dialog> dialogs;  // id = index + 1

    bool Available() const override { return available; }
    int Open(std::vector<std::string> const& argv) override;
    void Send(int id, std::string const& line) override;
    bool Finished(int id, int* status, std::string* output) override;
    void Close(int id) override;

    // The newest dialog still up with that option ("--list", "--progress",
    // ...) among its arguments; 0 when there is none.
    int Showing(std::string const& option) const;
    // The user ends the dialog.
    void Answer(int id, int status, std::string const& output = "");
};

}  // namespace social

// Where a command writes its data: a file, or stdout for "-". Every write
// is checked, and so is the close: a full disk or a closed pipe is a failed
// run, never a silent success.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

namespace ttx::tool {

class OutputFile {
  public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // "-" is stdout. False with a message when the file cannot be made.
    bool Open(const std::string& path, std::string& error);

    std::ostream& Stream() { return stream; }

    // Hands what is buffered to the system, for a reader that waits for it
    // (live output). False once a write has failed.
    bool Flush();

    // Flushes and closes. Gives exitSuccess, or exitBadInput after printing
    // one message; a closed pipe (the reader, like head, has seen enough)
    // fails without one.
    int Close();

    // While a command runs several inputs whose outputs follow one another
    // on stdout, the Close of each leaves stdout open for the next, and
    // ReleaseStdout closes it at the end, as Close would.
    static void HoldStdout();
    static int ReleaseStdout();

  private:
    class Buffer : public std::streambuf {
      public:
        Buffer() { setp(bytes, bytes + sizeof bytes); }

        std::FILE* file = nullptr;
        int error = 0;            // errno of the first failed write, 0 while none failed
        bool readerGone = false;  // it failed because the pipe's reader has gone

        void Failed(int cause);

        bool Drain();

      protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* data, std::streamsize size) override;
        int sync() override { return Drain() ? 0 : -1; }

      private:
        bool Write(const char* data, std::size_t size);
        char bytes[1 << 16];
    };

    std::string name;
    Buffer buffer;
    std::ostream stream;
};

}  // namespace ttx::tool

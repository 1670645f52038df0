#pragma once
// What every host does the same way: the console, files, blocks, the clock, pauses, the exit
// and the exit signals. A host adds its display and its keys.

#include <cstdio>
#include <memory>

#include "core/block_heap.h"
#include "core/platform.h"

namespace relief {

class HostBase : public Platform {
  public:
    HostBase();
    ~HostBase() override;

    void console_print(std::string_view text) override;
    void console_put_char(char c) override;
    void pause_ms(unsigned milliseconds) override;
    [[noreturn]] void exit_program(int status) override;
    uint8_t* alloc_block(uint16_t paragraphs) override;
    void free_block(uint8_t* block) override;
    FileHandle open_read_only(const char* name) override;
    void read_bytes(FileHandle file, uint8_t* destination, std::size_t count) override;
    void close_file(FileHandle file) override;
    TickCount read_ticks() override;
    bool has_386() override { return true; }

    // Gives the terminal and display back; called once before the process ends, however it
    // ends. Hosts extend it and call the base.
    virtual void restore();

    // Ends the run when an exit signal came in: everything restored, status 128 + signal.
    void exit_if_signalled();

  protected:
    bool stdout_is_terminal() const { return stdout_is_terminal_; }
    // Back in text mode: the PC showed a blank screen there; on a terminal the report at least
    // starts on a fresh line. Redirected output gets nothing extra.
    void start_text_on_fresh_line();

  private:
    BlockHeap heap_;
    int dots_fd_ = -1;  // the controlling terminal, when there is one
    bool stdout_is_terminal_ = false;
    bool restored_ = false;
};

}  // namespace relief

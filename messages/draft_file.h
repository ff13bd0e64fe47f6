#pragma once

#include <optional>
#include <string>

#include "model/block_key.h"

// A text typed into the edit line and not entered, with the block it was typed for. It is kept
// over a close in a file of its own beside the data file, so that ending the program loses no
// typing; it is no message: nothing else reads it, and it reminds and exports nothing.
struct t_draft {
    t_block_key key;
    std::string text;

    friend bool operator==(const t_draft& a, const t_draft& b) {
        return a.key == b.key && a.text == b.text;
    }
};

// The draft file holds one line as the data file writes one: the block's five numbers, one
// blank, the text (UTF-8), CR LF. Nothing when the file is missing, is no regular file, holds
// more than a line could, or its line names no real block or has no text: such a file is not a
// draft, and write_draft replaces it at the next close.
std::optional<t_draft> read_draft(const std::string& path);

// Replaces the file with the draft through the safe writer; with none, removes the file. Throws
// t_file_error (messages/data_file.h) when it cannot.
void write_draft(const std::string& path, const std::optional<t_draft>& draft);

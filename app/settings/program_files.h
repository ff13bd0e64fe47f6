#pragma once

#include <string>

// The program's directory and the full paths of the files it keeps there.
struct t_program_files {
    std::string program_dir;
    std::string ini_file_name;
    std::string log_file_name;
    std::string dat_file_name;
    std::string bak_file_name;
    // What the last sync with a calendar server left: kept beside the data file it belongs to.
    std::string sync_state_file_name;
    std::string help_file_name;
    std::string default_bitmap_file;
};

// program_dir must end with the path separator.
t_program_files make_program_files(const std::string& program_dir);

#include "app/settings/program_files.h"

t_program_files make_program_files(const std::string& program_dir) {
    t_program_files f;
    f.program_dir = program_dir;
    f.ini_file_name = program_dir + "vellamor.ini";
    f.log_file_name = program_dir + "vellamor.log";
    f.dat_file_name = program_dir + "vellamor.dat";
    f.bak_file_name = program_dir + "vellamor.bak";
    f.sync_state_file_name = program_dir + "vellamor.sync";
    f.help_file_name = program_dir + "Vellamor.hlp";
    f.default_bitmap_file = program_dir + "jade.bmp";
    return f;
}

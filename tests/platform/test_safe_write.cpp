#include "platform/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <gtest/gtest.h>

#include "tests/child_process.h"
#include "tests/test_support.h"

namespace {

using platform::t_safe_file_writer;
using platform::safe_write;
using platform::t_safe_write_error;
using test_support::exited_with;
using test_support::file_exists;
using test_support::read_file;
using test_support::run_in_child;
using test_support::write_file;

QStringList files_in(const std::string& dir) {
    QDir d(QString::fromStdString(dir));
    // System and Hidden make pipes, devices, dangling links and dot files show up too, so a stray
    // file cannot go unnoticed. Subfolders are left out, and the order by name lets tests compare
    // whole lists.
    return d.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    // The mask drops the file-type bits and keeps the permission, set-id and sticky bits. Links
    // are followed, and a path that cannot be examined gives 0.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool is_link(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself, so a dangling link counts as a link too.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The errno of the failing write, 0 when it succeeded.
int error_of(const std::string& path, const std::string& bytes) {
    try {
        safe_write(path, bytes);
        return 0;
    } catch (const t_safe_write_error& e) {
        // The error must name the path the caller passed in, even when the write went through a
        // link.
        EXPECT_EQ(e.path(), path);
        return e.error_number();
    }
}

// Gives each test a folder of its own. dir must stay declared before file, because members are
// initialised in that order and file is built from dir.
class SafeWrite : public testing::Test {
protected:
    test_support::temp_dir dir;
    std::string file = dir.file("vellamor.dat");
};

TEST_F(SafeWrite, ReplacesTheFileWholeKeepingItsPermissions) {
    // The old contents are much longer than the new, so any tail of the old bytes left behind
    // would show.
    write_file(file, std::string(5000, 'o'));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    safe_write(file, "new");
    EXPECT_EQ(read_file(file), "new");
    EXPECT_EQ(mode_of(file), 0640u);

    const std::string fresh = dir.file("fresh.ini");
    // A new file's mode depends on the process-wide umask. It is pinned to 022 so that 0644 can be
    // expected, and put back straight after the write.
    const mode_t mask = ::umask(022);
    safe_write(fresh, "");
    ::umask(mask);
    EXPECT_TRUE(file_exists(fresh));
    EXPECT_EQ(read_file(fresh), "");
    EXPECT_EQ(mode_of(fresh), 0644u);
    EXPECT_EQ(files_in(dir.path()), (QStringList{"fresh.ini", "vellamor.dat"}));
}

// The program's own files are made private, a document as the umask allows; an existing file
// keeps its mode either way.
TEST_F(SafeWrite, TheProgramsOwnNewFilesAreItsOwnersAlone) {
    const mode_t mask = ::umask(022);
    safe_write(dir.file("own"), "x", platform::own_file_rules);
    safe_write(dir.file("side"), "x", platform::side_file_rules);
    safe_write(dir.file("document"), "x");
    write_file(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    safe_write(file, "new", platform::own_file_rules);
    ::umask(mask);
    EXPECT_EQ(mode_of(dir.file("own")), 0600u);
    EXPECT_EQ(mode_of(dir.file("side")), 0600u);
    EXPECT_EQ(mode_of(dir.file("document")), 0644u);
    EXPECT_EQ(mode_of(file), 0644u);
}

// A side file is never written through a link, whether the link's target exists or not, and
// what stands there is left alone; side_file_refusal says so before anything is written.
TEST_F(SafeWrite, ASideFileIsNeverWrittenThroughALink) {
    const std::string side = dir.file("vellamor.sync");
    write_file(dir.file("target"), "important");
    struct t_case {
        const char* name;
        const char* link_to;
    };
    for (const t_case& c : {t_case{"to a file", "target"}, t_case{"to nothing yet", "absent"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::symlink(c.link_to, side.c_str()), 0);
        EXPECT_EQ(platform::side_file_refusal(side), platform::link_refused_reason);
        try {
            safe_write(side, "state", platform::side_file_rules);
            ADD_FAILURE() << "written through the link";
        } catch (const t_safe_write_error& e) {
            EXPECT_EQ(std::string(e.what()), platform::link_refused_reason);
        }
        EXPECT_TRUE(is_link(side));
        EXPECT_EQ(read_file(dir.file("target")), "important");
        EXPECT_FALSE(file_exists(dir.file("absent")));
        ASSERT_EQ(::unlink(side.c_str()), 0);
    }
    EXPECT_EQ(platform::side_file_refusal(side), "");
    ASSERT_EQ(::mkfifo(side.c_str(), 0600), 0);
    EXPECT_NE(platform::side_file_refusal(side).find("named pipe"), std::string::npos);
    ASSERT_EQ(::unlink(side.c_str()), 0);
    write_file(side, "old");
    EXPECT_EQ(platform::side_file_refusal(side), "");
    safe_write(side, "new", platform::side_file_rules);
    EXPECT_EQ(read_file(side), "new");
}

TEST_F(SafeWrite, StreamedPiecesOfAnySizeArriveWholeAndOnlyAtTheCommit) {
    write_file(file, "old");
    std::string expected;
    {
        t_safe_file_writer w(file);
        EXPECT_FALSE(w.in_place());
        // The sizes lie around 64 KiB: 1 + 65535 lands exactly on 65536, 70000 exceeds it in one
        // piece, and 0 must add nothing.
        for (std::size_t size : {1u, 65535u, 2u, 70000u, 0u, 65536u, 3u}) {
            // The fill letter follows from the offset, so lost or swapped pieces show up: offset 0
            // gives 'a', offset 1 gives 'b', and offset 65536 gives 'q' since 65536 % 26 is 16.
            const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            w.write(piece);
            expected += piece;
        }
        // Read while the writer is still open: everything written so far must be invisible under
        // the real name until the commit.
        EXPECT_EQ(read_file(file), "old");
        w.commit();
    }
    EXPECT_EQ(read_file(file), expected);

    // A writer dropped before its commit leaves the file and no temporary file.
    {
        t_safe_file_writer w(file);
        w.write(std::string(200000, 'x'));
    }
    EXPECT_EQ(read_file(file), expected);
    EXPECT_EQ(files_in(dir.path()), QStringList{"vellamor.dat"});
}

// A link is written through, the link itself stays, the target is created when missing.
TEST_F(SafeWrite, WritesThroughLinksToTheirFinalTarget) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("links"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("store"))));
    struct t_case {
        const char* name;
        std::string link_text;  // what the link in links/ says
        std::string target;     // the file written
        bool target_exists;
    };
    // Relative link text counts from the link's own folder, so "../store/b.dat" in links/ means
    // store/b.dat. The third case takes two hops, through c_link to store/c.dat.
    const std::vector<t_case> cases = {
        {"absolute", dir.file("store/a.dat"), dir.file("store/a.dat"), true},
        {"relative", "../store/b.dat", dir.file("store/b.dat"), true},
        {"to another link", "c_link", dir.file("store/c.dat"), true},
        {"dangling", "../store/d.dat", dir.file("store/d.dat"), false},
    };
    ASSERT_EQ(::symlink("../store/c.dat", dir.file("links/c_link").c_str()), 0);
    // The link's folder and its text are joined as they stand, so the ".." remains in the expected
    // path.
    EXPECT_EQ(platform::final_target(dir.file("links/c_link")), dir.file("links/../store/c.dat"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = dir.file(std::string("links/") + c.name);
        if (c.target_exists) write_file(c.target, "old contents");
        ASSERT_EQ(::symlink(c.link_text.c_str(), link.c_str()), 0);
        safe_write(link, "new contents");
        // Renaming a new file onto the link's own name would have turned the link into a regular
        // file and left the target with its old contents.
        EXPECT_TRUE(is_link(link));
        EXPECT_EQ(read_file(c.target), "new contents");
    }
    EXPECT_EQ(files_in(dir.file("store")), (QStringList{"a.dat", "b.dat", "c.dat", "d.dat"}));
}

// A save cut short leaves its temporary file beside the link's target, never beside the link,
// and that is where the leftovers are looked for.
TEST_F(SafeWrite, TheTemporaryFileLiesBesideTheFinalTarget) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("links"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("store"))));
    const std::string target = dir.file("store/vellamor.dat");
    const std::string link = dir.file("links/vellamor.dat");
    write_file(target, "old");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // _exit runs no destructors, so the writer gets no chance to delete its temporary file. The
    // return after it only gives the lambda its int result.
    const int status = run_in_child([&] {
        t_safe_file_writer w(link);
        w.write(std::string(100000, 'n'));
        ::_exit(0);  // as a kill would end it, before the commit
        return 1;
    });
    ASSERT_TRUE(exited_with(status, 0));
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(files_in(dir.file("links")), QStringList{"vellamor.dat"});
    const QStringList beside = files_in(dir.file("store"));
    // In name order "vellamor.dat" comes before any longer name that starts with it, so beside[1]
    // is the temporary file.
    ASSERT_EQ(beside.size(), 2) << beside.join(",").toStdString();
    EXPECT_TRUE(beside[1].startsWith("vellamor.dat.")) << beside[1].toStdString();
    // The temporary name is the target's name, a dot and six characters: 12 + 1 + 6 = 19.
    EXPECT_EQ(beside[1].size(), int(std::string("vellamor.dat.XXXXXX").size()));
    // The unfinished copy is open to its owner alone, whatever the mode of the file it is to
    // replace.
    EXPECT_EQ(mode_of(dir.file("store/" + beside[1].toStdString())), 0600u);

    // The link's path is passed in, not the target's, so the search has to follow the link into
    // store/ to find the file.
    EXPECT_EQ(platform::remove_leftovers(link), 1);
    EXPECT_EQ(files_in(dir.file("store")), QStringList{"vellamor.dat"});
    EXPECT_EQ(read_file(target), "old");
}

TEST_F(SafeWrite, ALoopOfLinksIsRefused) {
    const std::string a = dir.file("a"), b = dir.file("b");
    ASSERT_EQ(::symlink("b", a.c_str()), 0);
    ASSERT_EQ(::symlink("a", b.c_str()), 0);
    // a leads to b and b back to a, so there is no final target. The write has to stop before it
    // replaces either link with a file.
    EXPECT_EQ(error_of(a, "x"), ELOOP);
    EXPECT_TRUE(is_link(a));
    EXPECT_TRUE(is_link(b));
    EXPECT_EQ(files_in(dir.path()), (QStringList{"a", "b"}));
}

// What is not a regular file is never written, nor replaced by one; a named pipe does not
// block the writer.
TEST_F(SafeWrite, WhatIsNotARegularFileIsRefused) {
    const std::string folder = dir.file("folder");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string device = dir.file("device");
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    struct t_case {
        std::string path;
        int error;
        const char* reason;
    };
    // The device case goes through a link to /dev/null, and its reason speaks of the device: the
    // type of the final target decides, not that of the link.
    const std::vector<t_case> cases = {
        {folder, EISDIR, "Is a directory"},
        {pipe, EACCES, "File access denied (a named pipe is not a regular file)"},
        {device, EACCES, "File access denied (a character device is not a regular file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int status = run_in_child([&] {
            try {
                safe_write(c.path, "x");
            } catch (const t_safe_write_error& e) {
                // Exit status 0 means the expected error and text, 2 a different error, and 1 that
                // the write went through without an exception.
                return e.error_number() == c.error && std::string(e.what()) == c.reason ? 0 : 2;
            }
            return 1;
        });
        EXPECT_TRUE(exited_with(status, 0)) << status;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(is_link(device));
    // The folder is missing from this list because files_in leaves out directories; its emptiness
    // is checked separately below.
    EXPECT_EQ(files_in(dir.path()), (QStringList{"device", "pipe"}));
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).isEmpty());
}

// In a folder where no new file can be made, a writable file is rewritten in place; only a file
// that cannot be written either makes the write fail.
TEST_F(SafeWrite, AFolderThatIsNotWritableGetsTheFileRewrittenInPlace) {
    const std::string locked = dir.file("locked");
    ASSERT_TRUE(test_support::make_locked_folder(dir.path(), locked));
    const std::string writable = locked + "/vellamor.dat";
    const std::string read_only = locked + "/vellamor.ini";
    write_file(writable, std::string(3000, 'o'));
    write_file(read_only, "[Window]\n");
    // The modes are set for everybody, so the outcome is the same whether the child owns the files
    // or has become another user.
    ASSERT_EQ(::chmod(writable.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    ASSERT_TRUE(test_support::lock_folder(locked));

    const int status = run_in_child([&] {
        // Root passes over permission bits, so without this step the locked folder would not stop
        // the writer from making a temporary file.
        if (!test_support::become_unprivileged()) return 10;
        {
            // The size passed equals the two pieces together, 3 + 6 = 9 bytes. The file held 3000
            // bytes, so a rewrite in place must also cut it down to 9.
            t_safe_file_writer w(writable, 9);
            if (!w.in_place()) return 11;
            w.write("new");
            w.write(" whole");
            w.commit();
        }
        if (error_of(read_only, "[Options]\n") != EACCES) return 12;
        // With no existing file to rewrite and no right to create one, neither way of writing is
        // left.
        if (error_of(locked + "/missing.bak", "x") != EACCES) return 13;
        return 0;
    });
    test_support::unlock_folder(locked);
    EXPECT_TRUE(exited_with(status, 0)) << status;
    EXPECT_EQ(read_file(writable), "new whole");
    EXPECT_EQ(read_file(read_only), "[Window]\n");
    EXPECT_EQ(files_in(locked), (QStringList{"vellamor.dat", "vellamor.ini"}));
}

// A file the user may not write is not replaced, although the folder would let a new file take
// its name (it once was, and became the user's): the write fails with "File access denied" and
// the file keeps its owner, its mode and its bytes. A file the user may write is replaced as
// ever, whoever owns it. The writes run as "nobody" when the test runs as root.
TEST_F(SafeWrite, AFileTheUserMayNotWriteIsNotReplaced) {
    // Everyone may create and rename files in this folder, so a refusal below can only come from
    // the permissions of the file itself.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const bool as_root = ::geteuid() == 0;
    struct t_case {
        const char* name;
        bool another_users;  // else the writing user's own
        mode_t mode;
        bool through_link;
        bool refused;
    };
    // The last column follows from one question: may the writing user write to the file? Ownership
    // alone does not decide, as the two rows that are not refused show.
    const t_case cases[] = {
        {"another user's, read-only", true, 0444, false, true},
        {"another user's, writable by its owner only", true, 0644, false, true},
        {"another user's, through a link", true, 0444, true, true},
        {"own, read-only", false, 0444, false, true},
        {"another user's, writable by all", true, 0666, false, false},
        {"own, writable", false, 0644, false, false},
    };
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.another_users && !as_root) {
            std::fprintf(stderr, "skipped \"%s\": only root can make another user's file\n", c.name);
            continue;
        }
        const std::string target = dir.file("vellamor.dat");
        const std::string name = c.through_link ? dir.file("link.dat") : target;
        // The previous row may have left a link, or a file with another owner and mode. Both names
        // are cleared so that each row starts fresh; on the first pass there is nothing to remove,
        // so the result is ignored.
        for (const char* old : {"vellamor.dat", "link.dat"}) ::unlink(dir.file(old).c_str());
        write_file(target, "old bytes\r\n");
        if (c.through_link) {
            ASSERT_EQ(::symlink("vellamor.dat", name.c_str()), 0);
        }
        // Run as root, the writer becomes "nobody": a file of the writer's own is given to it.
        if (!c.another_users && as_root) {
            ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        struct stat before {};
        // Taken after the owner and mode are set, as the baseline for the checks after the child
        // ends.
        ASSERT_EQ(::stat(target.c_str(), &before), 0);

        const int status = run_in_child([&] {
            if (!test_support::become_unprivileged()) return 10;
            try {
                t_safe_file_writer w(name);
                // The folder is writable, so the writer must take the temporary-file route;
                // rewriting in place would be a different case.
                if (w.in_place()) return 11;
                w.write("new bytes\r\n");
                w.commit();
            } catch (const t_safe_write_error& e) {
                // Status 1 stands for the proper refusal, including the path as the caller gave
                // it: for the linked row that is link.dat, not its target. A wrong error ends as
                // 12.
                return e.error_number() == EACCES && std::string(e.what()) == "File access denied" &&
                               e.path() == name
                           ? 1
                           : 12;
            }
            return 0;
        });
        EXPECT_TRUE(exited_with(status, c.refused ? 1 : 0)) << status;
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        if (c.refused) {
            EXPECT_EQ(read_file(target), "old bytes\r\n");
            // An equal inode shows that this is still the same file, not a copy with the same
            // bytes put in its place.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_mode, before.st_mode);
        } else {
            EXPECT_EQ(read_file(target), "new bytes\r\n");
            // The old file and its replacement exist side by side until the commit, so they cannot
            // share an inode number.
            EXPECT_NE(after.st_ino, before.st_ino) << "rewritten in place, not replaced";
            EXPECT_EQ(after.st_mode, before.st_mode);
        }
        EXPECT_EQ(is_link(name), c.through_link);
        EXPECT_EQ(files_in(dir.path()), c.through_link ? QStringList({"link.dat", "vellamor.dat"})
                                                       : QStringList{"vellamor.dat"});
    }
}

// A write that fails (here at a file-size limit) leaves the old file whole and nothing beside
// it, whether through a temporary file or in place, where the space is claimed first.
TEST_F(SafeWrite, AFailingWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string locked = dir.file("locked");
    ASSERT_TRUE(test_support::make_locked_folder(dir.path(), locked));
    // The old 300 bytes fit under the 1000-byte limit set below and the new 5000 do not, so the
    // failure comes from the new data.
    const std::string old(300, 'o');
    // The first path lies in a writable folder and goes through a temporary file; the second lies
    // in the locked folder and is rewritten in place.
    for (const std::string& path : {file, locked + "/vellamor.dat"}) {
        SCOPED_TRACE(path);
        write_file(path, old);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        ASSERT_TRUE(test_support::lock_folder(locked));
        const int status = run_in_child([&] {
            if (path != file && !test_support::become_unprivileged()) return 10;
            // The limit is set in the child so that the parent's own writes stay unrestricted.
            if (!test_support::limit_file_size(1000, false)) return 11;
            return error_of(path, std::string(5000, 'n')) == EFBIG ? 0 : 12;
        });
        test_support::unlock_folder(locked);
        EXPECT_TRUE(exited_with(status, 0)) << status;
        EXPECT_EQ(read_file(path), old);
    }
    EXPECT_EQ(files_in(dir.path()), QStringList{"vellamor.dat"});
    EXPECT_EQ(files_in(locked), QStringList{"vellamor.dat"});
}

// Only the program's own leftovers go: private regular files of this user named exactly like
// its temporary files.
TEST_F(SafeWrite, LeftoversAreRemovedAndNothingElse) {
    write_file(file, "data");
    struct t_case {
        const char* name;
        mode_t mode;
        bool removed;
    };
    // Each kept file misses by one detail. "backup" and "Zz9Zz9" have six fitting characters but
    // mode 0644; the others have a suffix of five, seven or more characters, a '-' within the six,
    // no dot before them, or another base name.
    const std::vector<t_case> cases = {
        {"vellamor.dat.Ab3xYz", 0600, true},
        {"vellamor.dat.q1W2e3", 0600, true},
        {"vellamor.dat.backup", 0644, false},
        {"vellamor.dat.Zz9Zz9", 0644, false},
        {"vellamor.dat.unsaved-20261220-101010", 0600, false},
        {"vellamor.dat.Ab3xY", 0600, false},
        {"vellamor.dat.Ab3xYz1", 0600, false},
        {"vellamor.dat.Ab-xYz", 0600, false},
        {"vellamor.datAAb3xYz", 0600, false},
        {"other.dat.Ab3xYz", 0600, false},
    };
    for (const auto& c : cases) {
        write_file(dir.file(c.name), "left");
        ASSERT_EQ(::chmod(dir.file(c.name).c_str(), c.mode), 0);
    }
    // The link and the folder both carry a fitting six-character suffix, so only their file type
    // keeps them from being removed.
    ASSERT_EQ(::symlink("vellamor.dat", dir.file("vellamor.dat.LnK123").c_str()), 0);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("vellamor.dat.Dir123"))));

    EXPECT_EQ(platform::remove_leftovers(file), 2);
    for (const auto& c : cases) EXPECT_EQ(file_exists(dir.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(is_link(dir.file("vellamor.dat.LnK123")));
    EXPECT_TRUE(file_exists(dir.file("vellamor.dat.Dir123")));
    EXPECT_EQ(read_file(file), "data");
    // A second run finds nothing more to remove, so the files that were kept are not counted
    // either.
    EXPECT_EQ(platform::remove_leftovers(file), 0);
}

}  // namespace

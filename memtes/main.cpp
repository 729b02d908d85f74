// memtes: lays out a pool of the size "TALIX.PAR" gives, creates its three
// blocks, and saves the whole pool, header and directory included, to the
// save file, asking first when that file exists already.
#include <cstdint>

#include "memtes/about.hpp"
#include "memtes/dialogue.hpp"
#include "memtes/parameters.hpp"
#include "memtes/savefile.hpp"
#include "pool/pool.hpp"
#include <talix/io/io.hpp>

namespace io = talix::io;

using namespace memtes;

namespace {

// Opening the old file connects the unit, so that closing it can delete the
// file. When the open fails the close does nothing.
void delete_old_save_file(Parameters& par, std::int16_t& ierr) {
    MOPEN(par.sname, par.iunit, "OLD", par.nword, ierr);
    io::close(io::Unit{par.iunit}, {.status = io::CloseStatus::remove});
}

}  // namespace

int main(int argc, char** argv) {
    io::begin(argc, argv, memtes::about);
    Parameters par;
    std::int16_t ierr = 0;  // shared by every call; the flow never looks at it
    std::int32_t no_words = 0, randn_words = 5, ibase = 0;
    io::Chars<1> answer;

    io::open(parameter_unit, {.file = parameter_file,
                              .access = io::Access::sequential,
                              .form = io::FileForm::formatted,
                              .status = io::OpenStatus::old});
    io::read(parameter_unit, dpath_lines, dpath);
    io::write(io::console_out, dpath_record, dpath);
    read_parameter_record(par);
    io::close(parameter_unit);
    std::int32_t mlen = std::int32_t{par.nrec} * par.nword;
    MINIT(mlen, ierr);

    // The console has shown dpath and the trace record. A pool that cannot be
    // laid out, or that cannot be saved, ends the run here: the stores below
    // would fall outside it, the save would read beyond it, and an existing
    // save file must stay as it is.
    if (!parameters_usable(par, mlen)) return 1;

    MALLOT("DISPL$", no_words, ierr);
    MALLOT("RANDN$", randn_words, ierr);
    MFIND("RANDN$", ibase, ierr);
    pool::word(ibase) = pool::word(ibase + 1) = 1;
    MALLOT("BFVEC$", no_words, ierr);
    bool save_file_exists = io::exists(io::trimmed(par.sname));
    if (save_file_exists) {
        io::write(io::console_out, save_file_warning, par.sname);
        io::read(io::console_in, answer_record, answer);
        if (answer[0] != 'y' && answer[0] != 'Y') io::stop(" ");
        delete_old_save_file(par, ierr);
    }
    MOPEN(par.sname, par.iunit, "NEW", par.nword, ierr);
    for (std::int16_t irec = 1; irec <= par.nrec; ++irec)
        MWRITE(par.iunit, irec, pool::word((irec - 1) * par.nword + 1), par.nword, ierr);
    MCLOSE(par.iunit, ierr);
    io::stop(" ");
}

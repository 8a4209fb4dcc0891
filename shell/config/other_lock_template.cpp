/*
 * Holds the mystery house props as a constant list and copies it into the look-up table when a
 * look-up finds that table unbuilt or built for another language name. The list is the single
 * place to edit a prop; InitData adds only the shared unlock default. No value here depends on the
 * language, yet a change of its name still discards and recreates the rows.
 */
#include "shell/config/other_lock_template.h"

#include <memory>

namespace {

// The rows below are initialised by position, so the field order here must match their columns.
// Swapping two neighbouring fields of the same type still compiles and silently exchanges their
// values.
struct OtherLockRow {
    // The three-digit padding makes text order equal number order, so Lis("prop") returns the
    // props from "prop:001" to "prop:030".
    const char* key;
    const char* position;
    // Numbering restarts for each position: "prop:001", "prop:011" and "prop:021" all have variant
    // "001". A variant identifies a prop only together with its position.
    const char* variant;
    int price1;
    int price2;
    int price3;
    // The comma stays even when one path is missing, because it tells which of the two is there:
    // "prop:012" has only the first, "prop:011" only the second, and "prop:019" has both.
    const char* resources;
    // Repeats the digits of the key, so a new row must keep the two in step.
    const char* id;
};

// No prop is owned before it is bought.
const bool kUnlocked = false;

// clang-format off
// key, position, variant, prices 1 to 3, resources, id
const OtherLockRow kRows[] = {
    {"prop:001", "hand", "001", 1, 2, 1, "game/skeleton/clothes/cane/cane01,", "001"},
    {"prop:002", "hand", "002", 4, 2, 6, "game/skeleton/clothes/cane/cane02,", "002"},
    {"prop:003", "hand", "003", 5, 10, 6, "game/skeleton/clothes/cane/cane03,", "003"},
    {"prop:004", "hand", "004", 9, 12, 15, "game/skeleton/clothes/cane/cane04,", "004"},
    {"prop:005", "hand", "005", 12, 18, 15, "game/skeleton/clothes/cane/cane05,", "005"},
    {"prop:006", "hand", "006", 15, 20, 20, "game/skeleton/clothes/cane/cane06,", "006"},
    {"prop:007", "hand", "007", 20, 25, 25, "game/skeleton/clothes/cane/cane07,", "007"},
    {"prop:008", "hand", "008", 2, 1, 2, "game/skeleton/clothes/cane/cane08,", "008"},
    {"prop:009", "hand", "009", 6, 5, 8, "game/skeleton/clothes/cane/cane09,", "009"},
    {"prop:010", "hand", "010", 12, 9, 10, "game/skeleton/clothes/cane/cane10,", "010"},
    {"prop:011", "ground", "001", 15, 10, 15, ",game/skeleton/ground/ground_a/ground01", "011"},
    {"prop:012", "ground", "002", 25, 20, 22, "game/skeleton/ground/ground_c/ground02,", "012"},
    {"prop:013", "ground", "003", 25, 22, 25, ",game/skeleton/ground/ground_a/ground03", "013"},
    {"prop:014", "ground", "004", 30, 20, 30, "game/skeleton/ground/ground_c/ground04,", "014"},
    {"prop:015", "ground", "005", 4, 2, 5, ",game/skeleton/ground/ground_a/ground05", "015"},
    {"prop:016", "ground", "006", 10, 8, 10, ",game/skeleton/ground/ground_b/ground06", "016"},
    {"prop:017", "ground", "007", 15, 15, 12, ",game/skeleton/ground/ground_b/ground07", "017"},
    {"prop:018", "ground", "008", 22, 18, 20, "game/skeleton/ground/ground_c/ground08,", "018"},
    {"prop:019", "ground", "009", 20, 23, 25, "game/skeleton/ground/ground_b/ground09_up,game/skeleton/ground/ground_b/ground09_down", "019"},
    {"prop:020", "ground", "010", 28, 30, 30, ",game/skeleton/ground/ground_a/ground10", "020"},
    {"prop:021", "special", "001", 35, 30, 35, "game/skeleton/special/special_a/special01_up,", "021"},
    {"prop:022", "special", "002", 35, 30, 35, "game/skeleton/special/special_b/special02_up,game/skeleton/special/special_b/special02_down", "022"},
    {"prop:023", "special", "003", 35, 30, 35, "game/skeleton/special/special_d/special03,", "023"},
    {"prop:024", "special", "004", 35, 30, 35, "game/skeleton/special/special_a/special04_up,game/skeleton/special/special_a/special04_down", "024"},
    {"prop:025", "special", "005", 35, 30, 35, "game/skeleton/special/special_d/special05,", "025"},
    {"prop:026", "special", "006", 35, 30, 35, "game/skeleton/special/special_b/special06_up,game/skeleton/special/special_b/special06_down", "026"},
    {"prop:027", "special", "007", 35, 30, 35, "game/skeleton/special/special_c/special07,", "027"},
    {"prop:028", "special", "008", 35, 30, 35, "game/skeleton/special/special_a/special08_up,game/skeleton/special/special_a/special08_down", "028"},
    {"prop:029", "special", "009", 35, 30, 35, "game/skeleton/special/special_a/special09_up,game/skeleton/special/special_a/special09_down", "029"},
    {"prop:030", "special", "010", 35, 30, 35, ",game/skeleton/special/special_a/special10_down", "030"},
};
// clang-format on

}  // namespace

void OtherLockTemplate::InitData() {
    // Every look-up comes through here, so this returns early while the rows are current. When it
    // goes on, the old rows have already been freed, and a row pointer kept from before a language
    // change is no longer valid.
    if (!ConfigDataTemplate<OtherLockTemplate>::beginBuild()) return;
    for (const OtherLockRow& r : kRows) {
        auto row = std::make_unique<OtherLockTemplate>();
        row->Key = r.key;
        row->Position = r.position;
        row->Variant = r.variant;
        row->Price1 = r.price1;
        row->Price2 = r.price2;
        row->Price3 = r.price3;
        row->Unlocked = kUnlocked;
        row->Resources = r.resources;
        row->Id = r.id;
        // The table takes ownership and row is null afterwards, so every field has to be set
        // before this call.
        ConfigDataTemplate<OtherLockTemplate>::insert(std::move(row));
    }
}

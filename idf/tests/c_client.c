/* A client of the library written in C: it sees only the public header. */
#include <stddef.h>

#include "sarnow.h"

/* Sizes and member offsets as C lays the records out. */
void c_client_layout(size_t out[16]) {
    out[0] = sizeof(idf_quantity);
    out[1] = offsetof(idf_quantity, units);
    out[2] = offsetof(idf_quantity, mode);
    out[3] = offsetof(idf_quantity, uncertaintyminus);
    out[4] = sizeof(idf_layer);
    out[5] = offsetof(idf_layer, layerelements);
    out[6] = offsetof(idf_layer, layermolecules);
    out[7] = sizeof(idf_spectrum);
    out[8] = offsetof(idf_spectrum, beam);
    out[9] = offsetof(idf_spectrum, detection);
    out[10] = offsetof(idf_spectrum, data);
    out[11] = offsetof(idf_spectrum, process);
    out[12] = sizeof(idf_count_array);
    out[13] = sizeof(idf_real_list);
    out[14] = sizeof(idf_sample);
    out[15] = offsetof(idf_energyspreaddefault, usersnotes);
}

/* Sizes a sample of two elements and lets the library build the tree.
   Returns 1 when the outcome is as a C client expects it. */
int c_client_two_elements(void) {
    int k;
    IDFCOM_mp_IDFNELEMENTS = 2;
    ALLOCATE_SECONDARY_VARIABLES_IDF();
    if (!(IDFCOM_mp_IDF_OK & 1)) return 0;
    ALLOCATE_IDF_TAGS();
    if (!(IDFCOM_mp_IDF_OK & 1)) return 0;
    if (!(IDFCOM_mp_SAMPLE.elementsandmolecules.elements.element.allocated & 1)) return 0;
    if (IDFCOM_mp_SAMPLE.elementsandmolecules.elements.element.size != 2) return 0;
    for (k = 0; k < 100; ++k)
        if (IDFCOM_mp_SAMPLE.elementsandmolecules.elements.element.data[0].name[k] != ' ') return 0;
    for (k = 0; k < 300; ++k)
        if (IDFCOM_mp_IDF_ERROR[k] != ' ') return 0;
    return 1;
}

static int status_ok_and_blank(void) {
    int k;
    if (!(IDFCOM_mp_IDF_OK & 1)) return 0;
    for (k = 0; k < 300; ++k)
        if (IDFCOM_mp_IDF_ERROR[k] != ' ') return 0;
    return 1;
}

/* Loads the built-in tables, then releases everything the library holds.
   Returns 1 when both calls report success with a blank message. */
int c_client_initialise_and_release(void) {
    INITIALISE_IDF();
    if (!status_ok_and_blank()) return 0;
    DEALLOCATE_IDF_ALL();
    if (!status_ok_and_blank()) return 0;
    return IDFCOM_mp_NSIMULATION_IDF.allocated & 1 ? 0 : 1;
}

/* Reads sample 1 of a file named by a 300-byte blank-padded text. Returns the
   number of elements read, or -1 when the read failed. */
int c_client_read(const char name[300]) {
    int32_t sample = 1, debug = 0;
    INITIALISE_IDF();
    if (!(IDFCOM_mp_IDF_OK & 1)) return -1;
    READ_FILE_IDF(name, &sample, &debug);
    if (!status_ok_and_blank()) return -1;
    return IDFCOM_mp_IDFNELEMENTS;
}

/* Fills a one-element sample, writes it to the named file and reads it back.
   Returns 1 when the element returns with its name and density. */
int c_client_write_and_read(const char name[300]) {
    int32_t unit = 20, sample = 1, debug = 0;
    idf_element* e;
    int k;
    INITIALISE_IDF();
    IDFCOM_mp_IDFNSPECTRA = 0;
    IDFCOM_mp_IDFNELEMENTS = 1;
    IDFCOM_mp_IDFNMOLECULES = 0;
    ALLOCATE_SECONDARY_VARIABLES_IDF();
    ALLOCATE_IDF_TAGS();
    if (!status_ok_and_blank()) return 0;
    e = &IDFCOM_mp_SAMPLE.elementsandmolecules.elements.element.data[0];
    e->name[0] = 'A';
    e->name[1] = 'u';
    e->density.value = 19.3f;
    e->density.units[0] = 'g';
    GET_AUXILIARY_VARIABLES_IDF();
    if (!status_ok_and_blank()) return 0;
    WRITE_FILE_IDF(&unit, name);
    if (!status_ok_and_blank()) return 0;
    DEALLOCATE_IDF_TAGS();
    READ_FILE_IDF(name, &sample, &debug);
    if (!status_ok_and_blank()) return 0;
    if (IDFCOM_mp_SAMPLE.elementsandmolecules.elements.element.size != 1) return 0;
    e = &IDFCOM_mp_SAMPLE.elementsandmolecules.elements.element.data[0];
    if (e->name[0] != 'A' || e->name[1] != 'u' || e->name[2] != ' ') return 0;
    if (e->density.value != 19.3f || e->density.units[0] != 'g') return 0;
    for (k = 1; k < 100; ++k)
        if (e->density.units[k] != ' ') return 0;
    return 1;
}

/* Reads the real file, writes it to `out`, reads that back. Fills
   counts[0..3] with IDF_NSAMPLES, IDFNSPECTRA, NDATAPOINTS_IDF(1) and
   NSIMULATION_IDF(1) of the second read; returns 1 when every step
   succeeded and both reads agree. */
int c_client_real_round_trip(const char in[300], const char out[300], int32_t counts[4]) {
    int32_t unit = 30, sample = 1, debug = 0, first[4];
    int k;
    INITIALISE_IDF();
    if (!status_ok_and_blank()) return 0;
    GET_NSAMPLES_IDF(in);
    if (!status_ok_and_blank()) return 0;
    READ_FILE_IDF(in, &sample, &debug);
    if (!status_ok_and_blank()) return 0;
    first[0] = IDFCOM_mp_IDF_NSAMPLES;
    first[1] = IDFCOM_mp_IDFNSPECTRA;
    first[2] = IDFCOM_mp_NDATAPOINTS_IDF.data[0];
    first[3] = IDFCOM_mp_NSIMULATION_IDF.data[0];
    GET_AUXILIARY_VARIABLES_IDF();
    if (!status_ok_and_blank()) return 0;
    WRITE_FILE_IDF(&unit, out);
    if (!status_ok_and_blank()) return 0;
    GET_NSAMPLES_IDF(out);
    if (!status_ok_and_blank()) return 0;
    READ_FILE_IDF(out, &sample, &debug);
    if (!status_ok_and_blank()) return 0;
    counts[0] = IDFCOM_mp_IDF_NSAMPLES;
    counts[1] = IDFCOM_mp_IDFNSPECTRA;
    counts[2] = IDFCOM_mp_NDATAPOINTS_IDF.data[0];
    counts[3] = IDFCOM_mp_NSIMULATION_IDF.data[0];
    DEALLOCATE_IDF_ALL();
    if (!status_ok_and_blank()) return 0;
    for (k = 0; k < 4; ++k)
        if (counts[k] != first[k]) return 0;
    return 1;
}

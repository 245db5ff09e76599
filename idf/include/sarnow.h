/*
 * Sarnow: the IDF document library.
 *
 * One header for C and C++ clients. The library holds one IDF document at a
 * time in process-wide variables published as IDFCOM_mp_<name>; every routine
 * reports its outcome through IDFCOM_mp_IDF_OK and IDFCOM_mp_IDF_ERROR.
 *
 * Memory layout, identical in both languages:
 *  - a text field is char[N], blank-padded and never NUL-terminated;
 *  - a logical is an int32_t, true -1 and false 0, tested on bit 0;
 *  - reals are float, integers int32_t;
 *  - a list is { T *data; int32_t size; int32_t allocated; }, entry k at
 *    data[k-1]; "allocated" tells an empty allocated list from an absent one;
 *  - a count array is { int32_t *data; int32_t extent[3]; int32_t allocated; }
 *    with the first index running fastest (unused extents are 1).
 *
 * Only the library makes and frees lists. A C client sizes them through the
 * counts and count arrays and then calls ALLOCATE_IDF_TAGS.
 *
 * In C++ the same records are built from small standard-layout wrappers
 * (sarnow::Text, sarnow::List, sarnow::Array) that cut and pad texts on
 * assignment, copy lists deeply and give checked one-based access.
 */
#ifndef SARNOW_H
#define SARNOW_H

#include <stdint.h>

#if defined(SARNOW_BUILDING)
// The macro marks a symbol for export when the library itself is built, which matters once the
// build hides symbols by default. A client includes the same declarations with the macro empty.
#define SARNOW_API __attribute__((visibility("default")))
#else
#define SARNOW_API
#endif

#ifdef __cplusplus

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace sarnow {

// Reached when QVR_CHECK_BOUNDS is defined, from the checks in List and Array. It ends the
// process, so the accessors need no error value to return. For k = 4 in a list of 3 it prints
// "list index 4 outside 1..3".
[[noreturn]] inline void index_fault(const char* what, long index, long size) {
    std::fprintf(stderr, "sarnow: %s index %ld outside 1..%ld\n", what, index, size);
    std::abort();
}

/* Fixed-width blank-padded text. A default text holds zero bytes. */
template <int N>
struct Text {
    // Zero bytes mark a field that was never set, which is_zero() tells apart from one that was
    // set to blanks. The array is the sole data member, so the object has the layout of the C
    // client's char[N].
    char c[N] = {};

    Text() = default;
    // Not explicit, so a string_view converts to a field wherever one is expected; the text is cut
    // or padded by assign().
    Text(std::string_view s) { assign(s); }
    Text& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    // Serves fields of different widths; two fields of the same width use the implicit copy, which
    // takes the bytes as they are. A source that is still zero-filled passes on its zero bytes: a
    // default Text<5> put into a Text<10> gives five zero bytes and five blanks, which is neither
    // is_zero() nor is_blank().
    template <int M>
    Text& operator=(const Text<M>& o) {
        assign(o.view());
        return *this;
    }
    void assign(std::string_view s) {
        // Copies what fits and fills the rest, so no terminator is ever written. With N = 5, "abc"
        // becomes "abc" and two blanks, while "abcdefg" keeps "abcde" and the fill has length 0.
        size_t n = std::min<size_t>(s.size(), N);
        std::memcpy(c, s.data(), n);
        std::memset(c + n, ' ', N - n);
    }
    // Makes the field set but empty: is_blank() becomes true and is_zero() false, the reverse of a
    // default field.
    void blank() { std::memset(c, ' ', N); }
    /* The whole field, padding included. */
    std::string_view view() const { return std::string_view(c, N); }
    /* The field without its trailing blanks. */
    std::string_view trimmed() const {
        // Walks back from the end over blanks alone, so leading and inner blanks stay and zero
        // bytes count as text. "ab" in a field of 5 gives n = 2, a blank field gives an empty
        // view, and a zero-filled field gives all N bytes.
        size_t n = N;
        while (n > 0 && c[n - 1] == ' ') --n;
        // The view points into this field, so it must not outlive the record and its content
        // changes with the next assignment. Use str() to keep the text.
        return std::string_view(c, n);
    }
    std::string str() const { return std::string(trimmed()); }
    // A default field holds zero bytes and is therefore not blank. Code that asks whether a field
    // is empty has to consider is_zero() as well.
    bool is_blank() const {
        for (char ch : c)
            if (ch != ' ') return false;
        return true;
    }
    bool is_zero() const {
        for (char ch : c)
            if (ch != '\0') return false;
        return true;
    }
    /* Equality ignores trailing blanks on both sides. */
    bool operator==(std::string_view s) const {
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        // Both sides have now lost their trailing blanks, so "Si" equals a padded "Si" of whatever
        // width. Leading blanks still count, and a zero-filled field does not equal the empty
        // text.
        return trimmed() == s;
    }
    template <int M>
    bool operator==(const Text<M>& o) const {
        // Trimming first lets fields of different widths compare equal: "keV" in 10 characters
        // matches "keV" in 100.
        return trimmed() == o.trimmed();
    }
};

/* One-based list owned by the library. Copying copies every element. */
template <class T>
struct List {
    // Null for an absent list and also for an allocated list of no elements, so test
    // is_allocated() rather than this pointer to learn whether the list exists.
    T* data = nullptr;
    int32_t size = 0;
    // Holds the library's logical, -1 or 0. These three members, in this order, are what the C
    // declaration of a list shows, so their order and types must not change.
    int32_t allocated = 0;

    List() = default;
    List(const List& o) { copy_from(o); }
    // Takes over the storage and leaves the source absent, so its destructor frees nothing and the
    // elements have one owner.
    List(List&& o) noexcept : data(o.data), size(o.size), allocated(o.allocated) {
        o.data = nullptr;
        o.size = 0;
        o.allocated = 0;
    }
    List& operator=(const List& o) {
        // Without this test a self-assignment would release the elements it is about to copy.
        if (this != &o) {
            release();
            copy_from(o);
        }
        return *this;
    }
    List& operator=(List&& o) noexcept {
        if (this != &o) {
            // After release() this list is null, 0 and 0, so the three swaps hand exactly that
            // absent state to the source.
            release();
            std::swap(data, o.data);
            std::swap(size, o.size);
            std::swap(allocated, o.allocated);
        }
        return *this;
    }
    ~List() { release(); }

    // Tests bit 0 and does not compare with -1, so a client that stores 1 for true is understood
    // too.
    bool is_allocated() const { return (allocated & 1) != 0; }
    // Takes k from 1: k = 1 is data[0]. The index is tested when QVR_CHECK_BOUNDS is defined;
    // otherwise the caller has to keep k within 1..size.
    T& operator()(int32_t k) { return data[checked(k)]; }
    const T& operator()(int32_t k) const { return data[checked(k)]; }
    // For an absent or empty list both ends are the same null pointer, so a range loop runs zero
    // times and needs no test before it.
    T* begin() { return data; }
    T* end() { return data + size; }
    const T* begin() const { return data; }
    const T* end() const { return data + size; }

    /* Frees every element (and so every list nested in it) and the list. */
    void release() {
        if (data) {
            // The storage came from ::operator new with elements constructed in place, so each
            // destructor is called by hand, last element first, before the raw memory is returned.
            // A plain delete[] would not match this.
            for (int32_t k = size; k > 0; --k) data[k - 1].~T();
            ::operator delete(static_cast<void*>(data));
        }
        // Back to the absent state, which makes a second release(), or the destructor after it, do
        // nothing.
        data = nullptr;
        size = 0;
        allocated = 0;
    }
    /* Makes n default elements; false when the storage cannot be had. */
    bool try_allocate(int32_t n) {
        // The old elements go first, so after a false return the list is absent and its former
        // content is lost.
        release();
        // A negative count is taken as zero and gives an allocated list without elements, not an
        // absent one.
        if (n < 0) n = 0;
        if (n > 0) {
            // Tested before the multiplication below, so that the byte count cannot wrap to a
            // small number. With a 32-bit PTRDIFF_MAX of 2147483647 and 4-byte floats, the largest
            // n let through is 536870911.
            if (static_cast<unsigned long long>(n) > PTRDIFF_MAX / sizeof(T)) return false;
            // The nothrow form reports lack of memory as null, which becomes the false of this
            // method instead of an exception.
            void* p = ::operator new(sizeof(T) * static_cast<size_t>(n), std::nothrow);
            if (!p) return false;
            data = static_cast<T*>(p);
            // T() value-initialises, so a real starts at 0, a text at zero bytes and a nested list
            // absent.
            for (int32_t k = 0; k < n; ++k) new (data + k) T();
        }
        // Set once the elements exist, because release() destroys as many elements as size says.
        size = n;
        allocated = -1;
        return true;
    }

  private:
    size_t checked(int32_t k) const {
#ifdef QVR_CHECK_BOUNDS
        // The test is compiled in by QVR_CHECK_BOUNDS and does not alter the layout of the list.
        if (k < 1 || k > size) index_fault("list", k, size);
#endif
        return static_cast<size_t>(k - 1);
    }
    // Overwrites data without freeing it, so the list must be absent on entry: the copy
    // constructor starts that way and the copy assignment calls release() first.
    void copy_from(const List& o) {
        // An absent source leaves the copy absent, while an allocated source of size 0 gives an
        // allocated empty copy, so the difference survives copying.
        if (!o.is_allocated()) return;
        if (o.size > 0) {
            // Unlike try_allocate(), this uses the throwing form: a failed copy raises
            // std::bad_alloc, since a constructor has no result to report it with.
            data = static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(o.size)));
            // Each element is copy-constructed, which runs the copy constructors of the lists
            // inside it. Copying one record thus duplicates its whole subtree.
            for (int32_t k = 0; k < o.size; ++k) new (data + k) T(o.data[k]);
        }
        size = o.size;
        allocated = -1;
    }
};

/*
 * Array of up to three indices, first index fastest, every index from 1.
 * Reads outside the extents, or of an absent array, give the element's
 * default; writes go through set(), which grows the array as needed.
 */
template <class T>
struct Array {
    T* data = nullptr;
    // All zero while the array is absent. An index left out of a call counts as 1, so a
    // one-dimensional array of 5 has extents 5, 1, 1.
    int32_t extent[3] = {0, 0, 0};
    int32_t allocated = 0;

    Array() = default;
    // Copying is barred because a member-wise copy would leave two owners of one block; set()
    // moves storage by swapping pointers instead.
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { release(); }

    bool is_allocated() const { return (allocated & 1) != 0; }
    // The cast makes the product a long from the first factor on. An absent array gives 0.
    long count() const { return static_cast<long>(extent[0]) * extent[1] * extent[2]; }
    void release() {
        // Pairs with the new[] in create(); deleting null is harmless, so an absent array can be
        // released again.
        delete[] data;
        data = nullptr;
        extent[0] = extent[1] = extent[2] = 0;
        allocated = 0;
    }
    bool inside(int32_t i, int32_t j, int32_t k) const {
        // offset() presumes that this holds, because it tests nothing itself. An index too large
        // in one dimension could otherwise land on another valid element.
        return is_allocated() && i >= 1 && j >= 1 && k >= 1 && i <= extent[0] && j <= extent[1] &&
               k <= extent[2];
    }
    T get(int32_t i, int32_t j = 1, int32_t k = 1) const {
        // For counts the default is 0, so a caller cannot tell a count that was never stored from
        // a stored 0 without asking is_allocated() and the extents.
        if (!inside(i, j, k)) return T();
        return data[offset(i, j, k)];
    }
    // Returns a value and not a reference, so it cannot be assigned to; writing goes through set()
    // or at().
    T operator()(int32_t i, int32_t j = 1, int32_t k = 1) const { return get(i, j, k); }

    /* Replaces the array by one of the given extents (negative taken as 0),
       every element default; false when the storage cannot be had. */
    bool create(int32_t e0, int32_t e1 = 1, int32_t e2 = 1) {
        // As in List, the old content is dropped first, so a false return leaves the array absent.
        release();
        // With one extent 0 the product is 0: nothing is reserved and data stays null, yet the
        // array counts as allocated with those extents.
        int32_t e[3] = {std::max(e0, 0), std::max(e1, 0), std::max(e2, 0)};
        unsigned long long n = 1;
        for (int32_t x : e) {
            n *= static_cast<unsigned long long>(x);
            if (n > PTRDIFF_MAX / sizeof(T)) return false;
        }
        if (n > 0) {
            // The trailing parentheses zero the numbers; without them the elements of a count
            // array would be indeterminate.
            data = new (std::nothrow) T[n]();
            if (!data) return false;
        }
        // The extents are recorded after the storage is there, so a failed creation leaves them 0
        // and inside() refuses each index.
        std::copy(e, e + 3, extent);
        allocated = -1;
        return true;
    }
    /* Stores v at (i, j, k), growing the extents to hold the index; an index
       below 1 stores nothing. False only when growing fails for storage. */
    bool set(int32_t i, int32_t j, int32_t k, const T& v) {
        // Ignored input counts as success, which keeps false for lack of storage alone.
        if (i < 1 || j < 1 || k < 1) return true;
        if (!inside(i, j, k)) {
            // The larger array is built beside the old one, so when create() fails this array is
            // unchanged and grown cleans up after itself.
            Array grown;
            int32_t e0 = is_allocated() ? extent[0] : 0;
            int32_t e1 = is_allocated() ? extent[1] : 0;
            int32_t e2 = is_allocated() ? extent[2] : 0;
            // No extent ever shrinks. Extents 2, 3, 1 and a store at (4, 1, 1) give 4, 3, 1, that
            // is 12 elements, with the new ones at their default.
            if (!grown.create(std::max(e0, i), std::max(e1, j), std::max(e2, k))) return false;
            // Elements are moved index by index because a larger first extent changes their
            // places: with the first extent going from 2 to 4, element (1, 2, 1) moves from offset
            // 2 to offset 4. One block copy would scramble them.
            for (int32_t c = 1; c <= e2; ++c)
                for (int32_t b = 1; b <= e1; ++b)
                    for (int32_t a = 1; a <= e0; ++a)
                        grown.data[grown.offset(a, b, c)] = data[offset(a, b, c)];
            release();
            // After release() data is null, so the swap leaves grown with a null pointer and its
            // destructor does not free the block now owned here.
            std::swap(data, grown.data);
            std::copy(grown.extent, grown.extent + 3, extent);
            allocated = -1;
        }
        // Here the index is inside, either from the start or through the growth above.
        data[offset(i, j, k)] = v;
        return true;
    }
    // The last argument is the value and not an index: set(2, 5) stores 5 at (2, 1, 1), and set(2,
    // 3, 5) stores 5 at (2, 3, 1).
    bool set(int32_t i, const T& v) { return set(i, 1, 1, v); }
    bool set(int32_t i, int32_t j, const T& v) { return set(i, j, 1, v); }
    /* Element in place, for filling a freshly created array. */
    T& at(int32_t i, int32_t j = 1, int32_t k = 1) {
#ifdef QVR_CHECK_BOUNDS
        // Unlike set(), this never grows the array, so create() must have given it extents that
        // cover the index.
        if (!inside(i, j, k)) index_fault("array", i, extent[0]);
#endif
        return data[offset(i, j, k)];
    }

  private:
    size_t offset(int32_t i, int32_t j, int32_t k) const {
        // Zero-based place with the first index fastest. For extents 4, 3, 2 element (2, 3, 2) is
        // at 1 + 4 * (2 + 3 * 1) = 21, and the last, (4, 3, 2), at 23 of 24 elements. The casts do
        // the sum in size_t.
        return static_cast<size_t>(i - 1) +
               static_cast<size_t>(extent[0]) *
                   (static_cast<size_t>(j - 1) + static_cast<size_t>(extent[1]) * (k - 1));
    }
};

// Guards the agreement with C: a text must be exactly its characters, without hidden members or
// padding. A virtual function or a length member in Text would stop the build here.
static_assert(sizeof(Text<100>) == 100 && alignof(Text<100>) == 1);

}  // namespace sarnow

// These macros let one list of records serve both languages. Each field macro brings its own
// semicolon, which is why the fields in the records below are written without one.
#define SN_TEXT(name, n) ::sarnow::Text<n> name;
#define SN_TEXTS(name, count, n) ::sarnow::Text<n> name[count];
// The C++ form gives numbers an initial 0, so a fresh record is fully defined; the C form below
// has no initial values.
#define SN_INT(name) int32_t name = 0;
#define SN_REAL(name) float name = 0;
// Declares the record's name and its list type, then opens the struct whose body follows the
// macro. The list alias may name the still incomplete record, since it is merely named at that
// point.
#define SN_RECORD(name)                       \
    struct name;                              \
    using name##_list = ::sarnow::List<name>; \
    struct name
typedef ::sarnow::List<::sarnow::Text<20>> idf_text20_list;
typedef ::sarnow::List<::sarnow::Text<100>> idf_text100_list;
typedef ::sarnow::List<float> idf_real_list;
typedef ::sarnow::Array<int32_t> idf_count_array;

#else /* C */

// The C forms must match the C++ ones in order, type and size, because both languages read the
// same variables in memory. A change to one set needs the same change in the other.
#define SN_TEXT(name, n) char name[n];
#define SN_TEXTS(name, count, n) char name[count][n];
#define SN_INT(name) int32_t name;
#define SN_REAL(name) float name;
// The anonymous struct repeats the three data members of sarnow::List in their order, so a C
// client sees the list the library built.
#define SN_RECORD(name)       \
    typedef struct name name; \
    typedef struct {          \
        name* data;           \
        int32_t size;         \
        int32_t allocated;    \
    } name##_list;            \
    struct name
// Naming the array type makes the list's pointer step by a whole text: data[1] is 20 bytes after
// data[0].
typedef char idf_text20[20];
typedef char idf_text100[100];
typedef struct {
    idf_text20* data;
    int32_t size;
    int32_t allocated;
} idf_text20_list;
typedef struct {
    idf_text100* data;
    int32_t size;
    int32_t allocated;
} idf_text100_list;
typedef struct {
    float* data;
    int32_t size;
    int32_t allocated;
} idf_real_list;
// C has no accessor, so a client tests allocated and the extents itself and finds element (i, j,
// k) at data[(i-1) + extent[0] * ((j-1) + extent[1] * (k-1))].
typedef struct {
    int32_t* data;
    int32_t extent[3];
    int32_t allocated;
} idf_count_array;

#endif

/* ---- common value records ---- */

SN_RECORD(idf_users) {
    // The count is stored apart from the size of the list beside it, and nothing in the record
    // keeps the two equal. The same holds for the other counted lists below.
    SN_INT(nusers)
    idf_text100_list user;
};

SN_RECORD(idf_notes) {
    SN_INT(nnotes)
    idf_text100_list note;
};

// Most larger records begin with this pair, so its size shifts the members that follow in each of
// them.
SN_RECORD(idf_usersnotes) {
    idf_users users;
    idf_notes notes;
};

// The texts take 100, 10 and 100 bytes after the 4 of value, which ends at 214; with 4-byte floats
// the compiler pads to 216 before uncertainty, and the record takes 236 bytes. A changed text
// width can move the reals.
SN_RECORD(idf_quantity){SN_REAL(value) SN_TEXT(units, 100) SN_TEXT(mode, 10) SN_TEXT(quantity, 100)
                            SN_REAL(uncertainty) SN_REAL(uncertaintyA) SN_REAL(uncertaintyB)
                                SN_REAL(uncertaintyplus) SN_REAL(uncertaintyminus)};

SN_RECORD(idf_axis) {
    idf_usersnotes usersnotes;
    SN_TEXT(axisname, 100)
    SN_TEXT(axisunit, 100)
};

SN_RECORD(idf_xydata) {
    idf_usersnotes usersnotes;
    idf_axis lineaxis;
    idf_axis xaxis;
    idf_axis xerroraxis;
    idf_axis yaxis;
    idf_axis yerroraxis;
    SN_INT(npoints)
    idf_text20_list line;
    // Each of these lists has its own size and its own allocated mark, so a record can hold x and
    // y while the error lists are absent.
    idf_real_list x;
    idf_real_list xerror;
    idf_real_list y;
    idf_real_list yerror;
    SN_INT(iong)
};

SN_RECORD(idf_datadimensions) {
    idf_usersnotes usersnotes;
    SN_INT(datadimensionx)
    SN_INT(datadimensiony)
};

// Holds no count field; the number of axes is the size of the list.
SN_RECORD(idf_axes) {
    idf_usersnotes usersnotes;
    idf_axis_list axis;
};

SN_RECORD(idf_dataentry) {
    SN_TEXT(timestamp, 100)
    SN_TEXT(line, 20)
    idf_real_list dataitem;
};

SN_RECORD(idf_dataentries) {
    idf_usersnotes usersnotes;
    SN_INT(ndataentries)
    idf_dataentry_list dataentry;
};

SN_RECORD(idf_complexdata) {
    idf_usersnotes usersnotes;
    idf_datadimensions datadimensions;
    idf_axes xaxes;
    idf_axes yaxes;
    idf_dataentries dataentries;
};

SN_RECORD(idf_shape) {
    idf_usersnotes usersnotes;
    SN_TEXT(shape, 11)
    idf_quantity l1;
    idf_quantity l2;
    idf_quantity l3;
};

SN_RECORD(idf_file) {
    idf_usersnotes usersnotes;
    SN_TEXT(filename, 1000)
    SN_TEXT(fileformat, 1000)
    SN_TEXT(filesource, 1000)
};

SN_RECORD(idf_computercode) {
    idf_usersnotes usersnotes;
    SN_TEXT(name, 100)
    SN_TEXT(version, 100)
    SN_TEXT(builddate, 100)
    SN_TEXT(releasedate, 100)
};

/* ---- document head and sample composition ---- */

SN_RECORD(idf_updatetimes) {
    idf_usersnotes usersnotes;
    // The times are a fixed block of 100 texts of 100 bytes, 10000 bytes inside the record, and
    // not a list. The count must therefore stay within 100, and the array is indexed from 0
    // without a check.
    SN_INT(nupdatetimes)
    SN_TEXTS(updatetime, 100, 100)
};

SN_RECORD(idf_attributes) {
    idf_usersnotes usersnotes;
    SN_TEXT(idfversion, 100)
    SN_TEXT(filename, 1000)
    SN_TEXT(createtime, 100)
    idf_updatetimes updatetimes;
    SN_TEXT(code, 100)
    SN_TEXT(version, 100)
};

SN_RECORD(idf_element) {
    SN_TEXT(name, 100)
    idf_quantity density;
};

SN_RECORD(idf_molecule) {
    SN_TEXT(name, 100)
    idf_quantity density;
};

SN_RECORD(idf_elements) {
    idf_usersnotes usersnotes;
    idf_element_list element;
};

SN_RECORD(idf_molecules) {
    idf_usersnotes usersnotes;
    idf_molecule_list molecule;
};

SN_RECORD(idf_elementsandmolecules) {
    idf_usersnotes usersnotes;
    // Both counts stand here because idf_elements and idf_molecules carry none of their own.
    SN_INT(nelements)
    SN_INT(nmolecules)
    idf_elements elements;
    idf_molecules molecules;
};

/* ---- structure ---- */

SN_RECORD(idf_layerelement) {
    SN_TEXT(name, 100)
    idf_quantity concentration;
};

SN_RECORD(idf_layermolecule) {
    SN_TEXT(name, 100)
    idf_quantity concentration;
};

SN_RECORD(idf_layerelements) {
    idf_usersnotes usersnotes;
    SN_INT(nlayerelement) /* also spelt nlayerelements */
    idf_layerelement_list layerelement;
};

SN_RECORD(idf_layermolecules) {
    idf_usersnotes usersnotes;
    SN_INT(nlayermolecule)
    idf_layermolecule_list layermolecule;
};

// Used for the sample as well as for foils, windows and detector layers, so a change to this
// record reaches all of those.
SN_RECORD(idf_layer) {
    idf_usersnotes usersnotes;
    idf_quantity layerthickness;
    idf_quantity layeruniformity;
    idf_quantity layerdensity;
    idf_layerelements layerelements;
    idf_layermolecules layermolecules;
};

SN_RECORD(idf_layers) {
    idf_usersnotes usersnotes;
    SN_INT(nlayer) /* also spelt nlayers */
    idf_layer_list layer;
};

SN_RECORD(idf_layeredstructure) {
    idf_usersnotes usersnotes;
    // Separate from the nlayer inside layers: a tree filled by hand has two numbers to set for one
    // list.
    SN_INT(nlayers)
    idf_layers layers;
    SN_TEXT(equationoverlays, 1000)
    SN_TEXT(roughness, 1000)
};

SN_RECORD(idf_pbpelement) {
    idf_usersnotes usersnotes;
    // Counts whole curves: each entry of pbp is a complete idf_xydata with its own axes and
    // points.
    SN_INT(npbp)
    SN_TEXT(elementname, 100)
    idf_xydata_list pbp;
};

SN_RECORD(idf_pointbypointstructure) {
    idf_usersnotes usersnotes;
    SN_INT(npbpelement)
    idf_pbpelement_list pbpelement;
};

SN_RECORD(idf_structure) {
    idf_usersnotes usersnotes;
    SN_TEXT(crystalstructure, 100)
    idf_layeredstructure layeredstructure;
    idf_pointbypointstructure pointbypointstructure;
};

/* ---- beam, geometry, instrument, detection ---- */

SN_RECORD(idf_slit) {
    idf_usersnotes usersnotes;
    idf_shape slitshape;
    idf_quantity slitdistancetosample;
};

SN_RECORD(idf_slits) {
    idf_usersnotes usersnotes;
    SN_INT(nslit) /* also spelt nslits */
    idf_slit_list slit;
};

SN_RECORD(idf_foil) {
    idf_usersnotes usersnotes;
    idf_quantity foildistancetosample;
    idf_layers foillayers;
};

SN_RECORD(idf_beam) {
    idf_usersnotes usersnotes;
    SN_TEXT(beamparticle, 10)
    SN_INT(beamZ)
    idf_quantity beammass;
    idf_quantity beamenergy;
    idf_quantity beamenergyspread;
    // A table of points, unlike the ion charge state of the stopping and spread records, which is
    // a single quantity.
    idf_xydata beamchargestate;
    idf_quantity beamfluence;
    idf_quantity beamcurrent;
    idf_quantity beamangularspread;
    idf_shape beamshape;
    idf_slits slitsbeforesample;
    idf_foil beamfoil;
};

SN_RECORD(idf_geometry) {
    idf_usersnotes usersnotes;
    SN_TEXT(geometrytype, 10)
    idf_quantity incidenceangle;
    idf_quantity scatteringangle;
    idf_quantity exitangle;
    idf_shape spot;
};

SN_RECORD(idf_instrument) {
    idf_usersnotes usersnotes;
    SN_TEXT(ionsource, 1000)
    SN_TEXT(accelerator, 1000)
    SN_TEXT(beamline, 1000)
    SN_TEXT(chamber, 1000)
    SN_TEXT(sampleholder, 1000)
};

SN_RECORD(idf_tof) {
    idf_usersnotes usersnotes;
    idf_quantity toflength;
    idf_quantity toftimeresolution;
    idf_layers startfoil;
    idf_layers stopfoil;
};

SN_RECORD(idf_detector) {
    idf_usersnotes usersnotes;
    SN_TEXT(detectortype, 10)
    idf_quantity solidangle;
    idf_shape detectorshape;
    // One layer held by value, so it exists even when unset; the entrance window and the detector
    // layers are lists behind idf_layers.
    idf_layer deadlayer;
    idf_layers entrancewindow;
    idf_layers detectorlayers;
    idf_tof tof;
    idf_quantity distancedetectortosample;
};

SN_RECORD(idf_amplifier) {
    idf_usersnotes usersnotes;
    SN_TEXT(amplifiertype, 10)
    SN_TEXT(pulseshape, 11) /* 11 so that "trapezoidal" fits */
    idf_quantity shapingtime;
    idf_quantity risetime;
    idf_quantity flattoptime;
    SN_TEXT(pur, 10)
    idf_quantity purtime;
};

SN_RECORD(idf_electronics) {
    idf_usersnotes usersnotes;
    idf_amplifier amplifier;
};

SN_RECORD(idf_detection) {
    idf_usersnotes usersnotes;
    idf_slits slitsaftersample;
    idf_foil stoppingfoil;
    idf_detector detector;
    idf_electronics electronics;
};

/* ---- calibrations and reactions ---- */

SN_RECORD(idf_detectorefficiency) {
    idf_usersnotes usersnotes;
    SN_TEXT(efficiencyion, 5)
    SN_TEXT(efficiencymode, 6)
    idf_xydata efficiency;
    idf_xydata lineefficiency;
};

SN_RECORD(idf_detectorefficiencies) {
    idf_usersnotes usersnotes;
    SN_INT(ndetectorefficiency)
    idf_detectorefficiency_list detectorefficiency;
};

// Each parameter is a full quantity, so it carries its own units and uncertainties.
SN_RECORD(idf_resolutionparameters) {
    idf_usersnotes usersnotes;
    SN_INT(nresolutionparameter)
    idf_quantity_list resolutionparameter;
};

SN_RECORD(idf_detectorresolution) {
    idf_usersnotes usersnotes;
    SN_TEXT(resolutionion, 5)
    idf_resolutionparameters resolutionparameters;
};

SN_RECORD(idf_detectorresolutions) {
    idf_usersnotes usersnotes;
    SN_INT(ndetectorresolution)
    idf_detectorresolution_list detectorresolution;
};

SN_RECORD(idf_calibrationparameters) {
    idf_usersnotes usersnotes;
    SN_INT(ncalibrationparameter)
    idf_quantity_list calibrationparameter;
};

SN_RECORD(idf_energycalibration) {
    idf_usersnotes usersnotes;
    SN_TEXT(calibrationion, 5)
    SN_TEXT(calibrationmode, 6)
    idf_calibrationparameters calibrationparameters;
};

SN_RECORD(idf_energycalibrations) {
    idf_usersnotes usersnotes;
    SN_INT(nenergycalibration)
    idf_energycalibration_list energycalibration;
};

SN_RECORD(idf_calibrations) {
    idf_usersnotes usersnotes;
    idf_detectorefficiencies detectorefficiencies;
    idf_detectorresolutions detectorresolutions;
    idf_energycalibrations energycalibrations;
};

// Particle names hold five characters each, and assigning a longer one in C++ keeps the first
// five.
SN_RECORD(idf_reaction) {
    idf_usersnotes usersnotes;
    SN_TEXT(initialtargetparticle, 5)
    SN_TEXT(incidentparticle, 5)
    SN_TEXT(exitparticle, 5)
    SN_TEXT(finaltargetparticle, 5)
    idf_quantity reactionQ;
};

SN_RECORD(idf_reactionlist) {
    idf_usersnotes usersnotes;
    SN_INT(nreaction)
    idf_reaction_list reaction;
};

SN_RECORD(idf_reactions) {
    idf_usersnotes usersnotes;
    SN_TEXT(technique, 5)
    idf_reactionlist reactionlist;
};

/* ---- measured data ---- */

SN_RECORD(idf_data) {
    idf_usersnotes usersnotes;
    SN_TEXT(datamode, 8)
    SN_TEXT(channelmode, 7)
    idf_xydata simpledata;
    idf_xydata linedata;
    idf_complexdata complexdata;
    idf_file datafile;
};

/* ---- process, physics defaults and simulations ---- */

SN_RECORD(idf_crosssectiondefault) {
    idf_usersnotes usersnotes;
    SN_TEXT(Rutherford, 5)
    SN_TEXT(screening, 11)
    idf_computercode computercode;
};

SN_RECORD(idf_stoppingpowerdefault) {
    idf_usersnotes usersnotes;
    idf_computercode computercode;
};

SN_RECORD(idf_geometricspread) {
    idf_usersnotes usersnotes;
    SN_TEXT(beamsize, 5)
    SN_TEXT(detectoraperture, 5)
};

/* users and notes stand after Tschalareffect in this record */
SN_RECORD(idf_energyspreaddefault) {
    // The pair of users and notes is not the first member here, so code that treats the start of a
    // record as its idf_usersnotes does not fit this one.
    SN_TEXT(energylossstraggling, 4)
    SN_TEXT(multiplescattering, 5)
    SN_TEXT(Dopplereffect, 5)
    SN_TEXT(beamangularspread, 5)
    idf_geometricspread geometricspread;
    SN_TEXT(Tschalareffect, 5)
    idf_usersnotes usersnotes;
    idf_computercode computercode;
};

SN_RECORD(idf_physicsdefaults) {
    idf_usersnotes usersnotes;
    idf_crosssectiondefault crosssectiondefault;
    idf_stoppingpowerdefault stoppingpowerdefault;
    idf_energyspreaddefault energyspreaddefault;
};

/* the source members are elsewhere called "choice" */
SN_RECORD(idf_crosssection) {
    idf_usersnotes usersnotes;
    SN_TEXT(crosssectionsource, 8)
    SN_TEXT(crosssectionframe, 3)
    SN_TEXT(crosssectiontype, 12)
    idf_quantity energyminimum;
    idf_quantity energymaximum;
    idf_reaction reaction;
    idf_file crosssectionfile;
    idf_xydata crosssectiondata;
    // Has the type of the process-wide default, so a field added to the default appears in the
    // override too. The stopping and spread records below follow the same pattern.
    idf_crosssectiondefault crosssectionoverride;
};

SN_RECORD(idf_stoppingpower) {
    idf_usersnotes usersnotes;
    SN_TEXT(stoppingpowersource, 8)
    SN_TEXT(ion, 5)
    idf_quantity ionchargestate;
    SN_TEXT(targetelement, 5)
    SN_TEXT(targetmolecule, 1000)
    SN_TEXT(stoppingmode, 10)
    idf_file stoppingpowerfile;
    idf_xydata stoppingpowerdata;
    idf_stoppingpowerdefault stoppingpoweroverride;
};

SN_RECORD(idf_energyspread) {
    idf_usersnotes usersnotes;
    SN_TEXT(energyspreadsource, 8)
    SN_TEXT(ion, 5)
    idf_quantity ionchargestate;
    SN_TEXT(targetelement, 5)
    SN_TEXT(energyspreadmode, 10)
    idf_file energyspreadfile;
    idf_xydata energyspreaddata;
    idf_energyspreaddefault energyspreadoverride;
};

SN_RECORD(idf_crosssections) {
    idf_usersnotes usersnotes;
    SN_INT(ncrosssection)
    idf_crosssection_list crosssection;
};

SN_RECORD(idf_stoppingpowers) {
    idf_usersnotes usersnotes;
    SN_INT(nstoppingpower)
    idf_stoppingpower_list stoppingpower;
};

SN_RECORD(idf_energyspreads) {
    idf_usersnotes usersnotes;
    SN_INT(nenergyspread)
    idf_energyspread_list energyspread;
};

SN_RECORD(idf_physics) {
    idf_usersnotes usersnotes;
    idf_crosssections crosssections;
    idf_stoppingpowers stoppingpowers;
    idf_energyspreads energyspreads;
};

SN_RECORD(idf_simulation) {
    idf_usersnotes usersnotes;
    // Each simulation owns its physics, apart from the defaults kept once in idf_process.
    idf_physics physics;
    SN_TEXT(simulationtype, 14)
    SN_TEXT(initialtargetparticle, 5)
    idf_reaction reaction;
    SN_INT(targetlayer)
    SN_TEXT(datamode, 8)
    SN_TEXT(channelmode, 7)
    idf_xydata simpledata;
    idf_xydata linedata;
    // Together with the modes, the simple and line data and the file, this repeats the group found
    // in idf_data, so code that handles measured data has a matching set of members here.
    idf_complexdata complexdata;
    idf_file datafile;
};

SN_RECORD(idf_simulations) {
    idf_usersnotes usersnotes;
    SN_INT(nsimulation)
    idf_simulation_list simulation;
};

SN_RECORD(idf_process) {
    idf_usersnotes usersnotes;
    idf_physicsdefaults physicsdefaults;
    idf_simulations simulations;
};

/* ---- spectrum, spectra, sample ---- */

SN_RECORD(idf_log) {
    idf_usersnotes usersnotes;
    // The times are kept as text, so a client that wants to calculate with them has to convert
    // them.
    SN_TEXT(realtime, 100)
    SN_TEXT(livetime, 100)
    SN_TEXT(deadtime, 100)
    SN_TEXT(starttime, 100)
    SN_TEXT(stoptime, 100)
    /* the units attribute of each time, as read; a blank one is written as the unit the
       validator expects */
    SN_TEXT(realtimeunits, 100)
    SN_TEXT(livetimeunits, 100)
    SN_TEXT(deadtimeunits, 100)
    SN_TEXT(starttimeunits, 100)
    SN_TEXT(stoptimeunits, 100)
};

SN_RECORD(idf_environment) {
    idf_usersnotes usersnotes;
    idf_quantity temperature;
    idf_quantity pressure;
};

// Beam, geometry, detection and calibrations belong to each spectrum, so two spectra of one sample
// can differ in all of them.
SN_RECORD(idf_spectrum) {
    idf_usersnotes usersnotes;
    idf_log log;
    idf_environment environment;
    idf_beam beam;
    idf_geometry geometry;
    idf_instrument instrument;
    idf_detection detection;
    idf_calibrations calibrations;
    idf_reactions reactions;
    idf_data data;
    idf_process process;
};

SN_RECORD(idf_spectra) {
    idf_usersnotes usersnotes;
    SN_INT(nspectra)
    idf_spectrum_list spectrum;
};

SN_RECORD(idf_sample) {
    idf_usersnotes usersnotes;
    SN_TEXT(description, 100)
    idf_elementsandmolecules elementsandmolecules;
    idf_structure structure;
    idf_spectra spectra;
};

#undef SN_TEXT
#undef SN_TEXTS
#undef SN_INT
#undef SN_REAL
#undef SN_RECORD

    /* ---- module variables of IDFCOM ---- */

#ifdef __cplusplus
#define SN_TEXTVAR(name, n) ::sarnow::Text<n> name
extern "C" {
#else
// Has no semicolon of its own, unlike the field macros, because it stands inside the extern
// declarations below.
#define SN_TEXTVAR(name, n) char name[n]
#endif

/* document roots */
extern SARNOW_API idf_attributes IDFCOM_mp_ATTRIBUTES;
extern SARNOW_API idf_usersnotes IDFCOM_mp_USERSNOTES;
// Room for one sample at a time. A document with several is handled by calling READ_FILE_IDF for
// one number after another and using the tree before the next call.
extern SARNOW_API idf_sample IDFCOM_mp_SAMPLE;

/* counts that size the tree */
extern SARNOW_API int32_t IDFCOM_mp_IDFNSPECTRA;
extern SARNOW_API int32_t IDFCOM_mp_IDFNELEMENTS;
extern SARNOW_API int32_t IDFCOM_mp_IDFNMOLECULES;
extern SARNOW_API int32_t IDFCOM_mp_NLAYERS_IDF;
extern SARNOW_API int32_t IDFCOM_mp_NPBP_ELEMENT_IDF;
// VALIDATE_FILE_IDF and GET_NSAMPLES_IDF both leave the number of samples here, so keep a copy to
// compare the two.
extern SARNOW_API int32_t IDFCOM_mp_IDF_NSAMPLES;
extern SARNOW_API int32_t IDFCOM_mp_NLAYERFOIL_AUX_IDF;

/* status pair: IDF_OK is a logical (-1 true, 0 false), IDF_ERROR 300 blank-padded bytes */
extern SARNOW_API int32_t IDFCOM_mp_IDF_OK;
// The routines share this one message, so copy it before calling the next one. In C it has no
// terminator and must be printed with a length of 300 at most.
extern SARNOW_API SN_TEXTVAR(IDFCOM_mp_IDF_ERROR, 300);

/* count arrays */
extern SARNOW_API idf_count_array IDFCOM_mp_NBEAMFOILLAYERS_IDF;
// In C++ a count that was never stored reads as 0 through get(), and set() grows the array to fit.
extern SARNOW_API idf_count_array IDFCOM_mp_NSTOPPINGFOILLAYERS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NBEAMFOILELS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NSTOPPINGFOILELS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NPBP_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NLAYERSPBP_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NSLITSAFTERSAMPLE_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NSLITSBEFORESAMPLE_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDEADLAYER_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDEADLAYERELS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NENTRANCEWINDOW_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NENTRANCEWINDOWELS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDETECTORLAYERS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDETECTORLAYERSELS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NTOFSTARTFOIL_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NTOFSTARTFOILELS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NTOFSTOPFOIL_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NTOFSTOPFOILELS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDETECTOREFFICIENCY_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDETECTOREFFICIENCYENTRIES_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDETECTORRESOLUTION_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NRESOLUTIONPARAMETER_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NENERGYCALIBRATION_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NCALIBRATIONPARAMETER_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NREACTION_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDATAPOINTS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDATATIMESTAMP_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NDATALINE_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_DATADIMENSIONX_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_DATADIMENSIONY_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NSIMULATION_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NCROSSSECTION_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NCROSSSECTIONPOINTS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NSTOPPINGPOWER_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NSTOPPINGPOWERPOINTS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NENERGYSPREAD_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NENERGYSPREADPOINTS_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_SIMDIMENSIONX_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_SIMDIMENSIONY_IDF;
extern SARNOW_API idf_count_array IDFCOM_mp_NSIMPOINTS_IDF;

/* ---- routines; arguments by reference, texts of 300 blank-padded bytes ---- */

SARNOW_API void INITIALISE_IDF(void);
// The name is a field of 300 bytes and not a C string: a shorter path has to be copied into such a
// field and filled with blanks first.
SARNOW_API void VALIDATE_FILE_IDF(const char* filename);
SARNOW_API void GET_NSAMPLES_IDF(const char* filename);
// Sample numbers start at 1. Both numbers are passed by address, so even a constant needs a
// variable to point to.
SARNOW_API void READ_FILE_IDF(const char* filename, const int32_t* sample, const int32_t* debug);
SARNOW_API void ALLOCATE_SECONDARY_VARIABLES_IDF(void);
SARNOW_API void DEALLOCATE_AUXILIARY_VARIABLES_IDF(void);
SARNOW_API void ALLOCATE_IDF_TAGS(void);
SARNOW_API void DEALLOCATE_IDF_TAGS(void);
SARNOW_API void DEALLOCATE_IDF_ALL(void);
/* derives the counts from a filled tree; call before WRITE_FILE_IDF */
SARNOW_API void GET_AUXILIARY_VARIABLES_IDF(void);
/* unit: accepted and not used; the file is written whole or not at all */
SARNOW_API void WRITE_FILE_IDF(const int32_t* unit, const char* filename);

#ifdef __cplusplus
}
#endif
#undef SN_TEXTVAR

#endif /* SARNOW_H */

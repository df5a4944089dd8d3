/* Lays out a record that record_list.h passes on to its includers. */
struct record {
    int id
    int size;
};

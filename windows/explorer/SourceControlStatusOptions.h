#pragma once

// The locked option classes under which an explorer row's known
// source-control status shows in its option list; made by the explorer.

class PropertyClass;

extern PropertyClass* sccs_provider_name;
extern PropertyClass* sccs_status;
extern PropertyClass* sccs_provider_status;
extern PropertyClass* sccs_locked;
extern PropertyClass* sccs_in_conflict;
extern PropertyClass* sccs_update_available;
extern PropertyClass* sccs_different;
extern PropertyClass* sccs_file_path;
extern PropertyClass* sccs_working_file_path;
extern PropertyClass* sccs_relative_file_path;
extern PropertyClass* sccs_local_revision;
extern PropertyClass* sccs_remote_revision;
extern PropertyClass* sccs_last_author;

// Makes the thirteen classes; they live as long as the process.
void createSourceControlStatusOptions();

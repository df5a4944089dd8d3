/*
 * Turns numeric DWARF codes into the constant names that a dump prints. Each family of codes has
 * its own table of code and name pairs, since one number means different things in different
 * families, and a thin public function per family hands its table and a fallback word to the
 * shared lookup. A listed code gives a string literal that stays valid for the whole run, while an
 * unlisted one is formatted into dwarfNameBuffer, which the families share. A caller therefore has
 * to print or copy a fallback text before it asks for another name, whatever the family.
 */
#include "DwarfNames.h"

#include "DwarfEntry.h"

#include <cstdio>

// Stands outside the unnamed namespace because the header declares it extern. The longest text the
// calls below can produce is "unexpected DW_VIRTUALITY 0xffffffff", 35 characters and a
// terminator, so there is ample room for a longer fallback word. Two fallback results used in one
// printf call would both show the later text.
char dwarfNameBuffer[1024];

namespace {

// One row of a name table. The tables need neither sorting nor an end marker, because lookup scans
// from front to back and takes the row count from the array type. If a code were listed twice, the
// earlier row would win.
struct NameEntry {
    // Unsigned, so that codes are compared by bit pattern, the same form in which the fallback
    // prints them.
    unsigned code;
    // Points to a string literal, so a caller may keep the pointer and must not free it.
    const char* name;
};

// Three runs encode a number in the opcode itself: literals start at 0x30, registers at 0x50 and
// register-relative addresses at 0x70, with 32 codes each. So 0x35 is lit5, 0x55 is reg5 and 0x75
// is breg5. Each opcode still has a row of its own, because lookup does exact matches and no range
// arithmetic. A gap such as 0x7 gives "unexpected DW_OP 0x7".
const NameEntry operations[] = {
    {0x3, "DW_OP_addr"},
    {0x6, "DW_OP_deref"},
    {0x8, "DW_OP_const1u"},
    {0x9, "DW_OP_const1s"},
    {0xa, "DW_OP_const2u"},
    {0xb, "DW_OP_const2s"},
    {0xc, "DW_OP_const4u"},
    {0xd, "DW_OP_const4s"},
    {0xe, "DW_OP_const8u"},
    {0xf, "DW_OP_const8s"},
    {0x10, "DW_OP_constu"},
    {0x11, "DW_OP_consts"},
    {0x12, "DW_OP_dup"},
    {0x13, "DW_OP_drop"},
    {0x14, "DW_OP_over"},
    {0x15, "DW_OP_pick"},
    {0x16, "DW_OP_swap"},
    {0x17, "DW_OP_rot"},
    {0x18, "DW_OP_xderef"},
    {0x19, "DW_OP_abs"},
    {0x1a, "DW_OP_and"},
    {0x1b, "DW_OP_div"},
    {0x1c, "DW_OP_minus"},
    {0x1d, "DW_OP_mod"},
    {0x1e, "DW_OP_mul"},
    {0x1f, "DW_OP_neg"},
    {0x20, "DW_OP_not"},
    {0x21, "DW_OP_or"},
    {0x22, "DW_OP_plus"},
    {0x23, "DW_OP_plus_uconst"},
    {0x24, "DW_OP_shl"},
    {0x25, "DW_OP_shr"},
    {0x26, "DW_OP_shra"},
    {0x27, "DW_OP_xor"},
    {0x28, "DW_OP_bra"},
    {0x29, "DW_OP_eq"},
    {0x2a, "DW_OP_ge"},
    {0x2b, "DW_OP_gt"},
    {0x2c, "DW_OP_le"},
    {0x2d, "DW_OP_lt"},
    {0x2e, "DW_OP_ne"},
    {0x2f, "DW_OP_skip"},
    {0x30, "DW_OP_lit0"},
    {0x31, "DW_OP_lit1"},
    {0x32, "DW_OP_lit2"},
    {0x33, "DW_OP_lit3"},
    {0x34, "DW_OP_lit4"},
    {0x35, "DW_OP_lit5"},
    {0x36, "DW_OP_lit6"},
    {0x37, "DW_OP_lit7"},
    {0x38, "DW_OP_lit8"},
    {0x39, "DW_OP_lit9"},
    {0x3a, "DW_OP_lit10"},
    {0x3b, "DW_OP_lit11"},
    {0x3c, "DW_OP_lit12"},
    {0x3d, "DW_OP_lit13"},
    {0x3e, "DW_OP_lit14"},
    {0x3f, "DW_OP_lit15"},
    {0x40, "DW_OP_lit16"},
    {0x41, "DW_OP_lit17"},
    {0x42, "DW_OP_lit18"},
    {0x43, "DW_OP_lit19"},
    {0x44, "DW_OP_lit20"},
    {0x45, "DW_OP_lit21"},
    {0x46, "DW_OP_lit22"},
    {0x47, "DW_OP_lit23"},
    {0x48, "DW_OP_lit24"},
    {0x49, "DW_OP_lit25"},
    {0x4a, "DW_OP_lit26"},
    {0x4b, "DW_OP_lit27"},
    {0x4c, "DW_OP_lit28"},
    {0x4d, "DW_OP_lit29"},
    {0x4e, "DW_OP_lit30"},
    {0x4f, "DW_OP_lit31"},
    {0x50, "DW_OP_reg0"},
    {0x51, "DW_OP_reg1"},
    {0x52, "DW_OP_reg2"},
    {0x53, "DW_OP_reg3"},
    {0x54, "DW_OP_reg4"},
    {0x55, "DW_OP_reg5"},
    {0x56, "DW_OP_reg6"},
    {0x57, "DW_OP_reg7"},
    {0x58, "DW_OP_reg8"},
    {0x59, "DW_OP_reg9"},
    {0x5a, "DW_OP_reg10"},
    {0x5b, "DW_OP_reg11"},
    {0x5c, "DW_OP_reg12"},
    {0x5d, "DW_OP_reg13"},
    {0x5e, "DW_OP_reg14"},
    {0x5f, "DW_OP_reg15"},
    {0x60, "DW_OP_reg16"},
    {0x61, "DW_OP_reg17"},
    {0x62, "DW_OP_reg18"},
    {0x63, "DW_OP_reg19"},
    {0x64, "DW_OP_reg20"},
    {0x65, "DW_OP_reg21"},
    {0x66, "DW_OP_reg22"},
    {0x67, "DW_OP_reg23"},
    {0x68, "DW_OP_reg24"},
    {0x69, "DW_OP_reg25"},
    {0x6a, "DW_OP_reg26"},
    {0x6b, "DW_OP_reg27"},
    {0x6c, "DW_OP_reg28"},
    {0x6d, "DW_OP_reg29"},
    {0x6e, "DW_OP_reg30"},
    {0x6f, "DW_OP_reg31"},
    {0x70, "DW_OP_breg0"},
    {0x71, "DW_OP_breg1"},
    {0x72, "DW_OP_breg2"},
    {0x73, "DW_OP_breg3"},
    {0x74, "DW_OP_breg4"},
    {0x75, "DW_OP_breg5"},
    {0x76, "DW_OP_breg6"},
    {0x77, "DW_OP_breg7"},
    {0x78, "DW_OP_breg8"},
    {0x79, "DW_OP_breg9"},
    {0x7a, "DW_OP_breg10"},
    {0x7b, "DW_OP_breg11"},
    {0x7c, "DW_OP_breg12"},
    {0x7d, "DW_OP_breg13"},
    {0x7e, "DW_OP_breg14"},
    {0x7f, "DW_OP_breg15"},
    {0x80, "DW_OP_breg16"},
    {0x81, "DW_OP_breg17"},
    {0x82, "DW_OP_breg18"},
    {0x83, "DW_OP_breg19"},
    {0x84, "DW_OP_breg20"},
    {0x85, "DW_OP_breg21"},
    {0x86, "DW_OP_breg22"},
    {0x87, "DW_OP_breg23"},
    {0x88, "DW_OP_breg24"},
    {0x89, "DW_OP_breg25"},
    {0x8a, "DW_OP_breg26"},
    {0x8b, "DW_OP_breg27"},
    {0x8c, "DW_OP_breg28"},
    {0x8d, "DW_OP_breg29"},
    {0x8e, "DW_OP_breg30"},
    {0x8f, "DW_OP_breg31"},
    {0x90, "DW_OP_regx"},
    {0x91, "DW_OP_fbreg"},
    {0x92, "DW_OP_bregx"},
    {0x93, "DW_OP_piece"},
    {0x94, "DW_OP_deref_size"},
    {0x95, "DW_OP_xderef_size"},
    {0x96, "DW_OP_nop"},
    {0x97, "DW_OP_push_object_address"},
    {0x98, "DW_OP_call2"},
    {0x99, "DW_OP_call4"},
    {0x9a, "DW_OP_call_ref"},
    {0x9b, "DW_OP_form_tls_address"},
    {0x9c, "DW_OP_call_frame_cfa"},
    {0x9d, "DW_OP_bit_piece"},
    {0x9e, "DW_OP_implicit_value"},
    {0x9f, "DW_OP_stack_value"},
    {0xa1, "DW_OP_addrx"},
    {0xa2, "DW_OP_constx"},
    {0xa3, "DW_OP_entry_value"},
    {0xa4, "DW_OP_const_type"},
    {0xa5, "DW_OP_regval_type"},
    {0xa6, "DW_OP_deref_type"},
    {0xa7, "DW_OP_xderef_type"},
    {0xa8, "DW_OP_convert"},
    {0xa9, "DW_OP_reinterpret"},
    {0xe0, "DW_OP_GNU_push_tls_address"},
    {0xf0, "DW_OP_GNU_uninit"},
    {0xf1, "DW_OP_GNU_encoded_addr"},
    {0xf2, "DW_OP_GNU_implicit_pointer"},
    {0xf3, "DW_OP_GNU_entry_value"},
    {0xf4, "DW_OP_GNU_const_type"},
    {0xf5, "DW_OP_GNU_regval_type"},
    {0xf6, "DW_OP_GNU_deref_type"},
    {0xf7, "DW_OP_GNU_convert"},
    {0xf9, "DW_OP_GNU_reinterpret"},
    {0xfa, "DW_OP_GNU_parameter_ref"},
    {0xfb, "DW_OP_GNU_addr_index"},
    {0xfc, "DW_OP_GNU_const_index"},
    {0xff, "DW_OP_hi_user"},
};

// The lo_user and hi_user rows name just the two ends of the vendor range. A code between them is
// not recognised as a vendor code: 0x81 gives "unexpected DW_ATE 0x81".
const NameEntry baseTypeEncodings[] = {
    {0x1, "DW_ATE_address"},        {0x2, "DW_ATE_boolean"},        {0x3, "DW_ATE_complex_float"},
    {0x4, "DW_ATE_float"},          {0x5, "DW_ATE_signed"},         {0x6, "DW_ATE_signed_char"},
    {0x7, "DW_ATE_unsigned"},       {0x8, "DW_ATE_unsigned_char"},  {0x9, "DW_ATE_imaginary_float"},
    {0xa, "DW_ATE_packed_decimal"}, {0xb, "DW_ATE_numeric_string"}, {0xc, "DW_ATE_edited"},
    {0xd, "DW_ATE_signed_fixed"},   {0xe, "DW_ATE_unsigned_fixed"}, {0xf, "DW_ATE_decimal_float"},
    {0x10, "DW_ATE_UTF"},           {0x80, "DW_ATE_lo_user"},       {0xff, "DW_ATE_hi_user"},
};

// The codes start at 1, so a zero taken from an unset field shows up as "unexpected DW_DS 0x0"
// instead of passing for a real sign kind.
const NameEntry decimalSigns[] = {
    {0x1, "DW_DS_unsigned"},         {0x2, "DW_DS_leading_overpunch"}, {0x3, "DW_DS_trailing_overpunch"},
    {0x4, "DW_DS_leading_seperate"}, {0x5, "DW_DS_trailing_seperate"},
};

// Zero has a row here and names the default byte order, so it does not reach the fallback.
const NameEntry endianities[] = {
    {0x0, "DW_END_default"},  {0x1, "DW_END_big"},      {0x2, "DW_END_little"},
    {0x40, "DW_END_lo_user"}, {0xff, "DW_END_hi_user"},
};

// There is no row for 0. A caller that has no accessibility attribute should not pass 0 to stand
// for the language's default, since that prints "unexpected DW_ACCESS 0x0".
const NameEntry accessibilities[] = {
    {0x1, "DW_ACCESS_public"},
    {0x2, "DW_ACCESS_protected"},
    {0x3, "DW_ACCESS_private"},
};

// Unlike accessibility, zero is a real code here: it states that the entry is not virtual.
const NameEntry virtualities[] = {
    {0x0, "DW_VIRTUALITY_none"},
    {0x1, "DW_VIRTUALITY_virtual"},
    {0x2, "DW_VIRTUALITY_pure_virtual"},
};

// The numbers 1 to 3 also occur in the accessibility table with other meanings, so the attribute
// being printed has to decide which of the two functions is called.
const NameEntry visibilities[] = {
    {0x1, "DW_VIS_local"},
    {0x2, "DW_VIS_exported"},
    {0x3, "DW_VIS_qualified"},
};

// The numbering has gaps, and unlisted codes such as 0x14 fall back to their hexadecimal value.
// The vendor range starts at 0x8000, and a vendor language is named when it has its own row, as
// 0x8001 has; 0x8002 gives "unexpected DW_LANG 0x8002".
const NameEntry languages[] = {
    {0x1, "DW_LANG_C89"},
    {0x2, "DW_LANG_C"},
    {0x3, "DW_LANG_Ada83"},
    {0x4, "DW_LANG_C_plus_plus"},
    {0x5, "DW_LANG_Cobol74"},
    {0x6, "DW_LANG_Cobol85"},
    {0x7, "DW_LANG_Fortran77"},
    {0x8, "DW_LANG_Fortran90"},
    {0x9, "DW_LANG_Pascal83"},
    {0xa, "DW_LANG_Modula2"},
    {0xb, "DW_LANG_Java"},
    {0xc, "DW_LANG_C99"},
    {0xd, "DW_LANG_Ada95"},
    {0xe, "DW_LANG_Fortran95"},
    {0xf, "DW_LANG_PLI"},
    {0x10, "DW_LANG_ObjC"},
    {0x11, "DW_LANG_ObjC_plus_plus"},
    {0x12, "DW_LANG_UPC"},
    {0x13, "DW_LANG_D"},
    {0x16, "DW_LANG_Go"},
    {0x18, "DW_LANG_Haskell"},
    {0x1a, "DW_LANG_C_plus_plus_11"},
    {0x1d, "DW_LANG_C11"},
    {0x21, "DW_LANG_C_plus_plus_14"},
    {0x22, "DW_LANG_Fortran03"},
    {0x23, "DW_LANG_Fortran08"},
    {0x8000, "DW_LANG_lo_user"},
    {0x8001, "DW_LANG_Mips_Assembler"},
    {0xffff, "DW_LANG_hi_user"},
};

// Covers 0 to 3 without a gap, so the fallback is reached from 4 upwards or for a negative code.
const NameEntry identifierCases[] = {
    {0x0, "DW_ID_case_sensitive"},
    {0x1, "DW_ID_up_case"},
    {0x2, "DW_ID_down_case"},
    {0x3, "DW_ID_case_insensitive"},
};

// Zero has no row, and codes from 0x41 to 0xfe lie inside the vendor range but print as
// unexpected.
const NameEntry callingConventions[] = {
    {0x1, "DW_CC_normal"},   {0x2, "DW_CC_program"},  {0x3, "DW_CC_nocall"},
    {0x40, "DW_CC_lo_user"}, {0xff, "DW_CC_hi_user"},
};

// The codes work like two flags: bit 0 says that the function was inlined and bit 1 that it was
// declared inline. So 0x2 is declared but not inlined, and 0x3 is both.
const NameEntry inlineCodes[] = {
    {0x0, "DW_INL_not_inlined"},
    {0x1, "DW_INL_inlined"},
    {0x2, "DW_INL_declared_not_inlined"},
    {0x3, "DW_INL_declared_inlined"},
};

// Zero is row-major order, so a missing attribute and an explicit row-major one can be told apart
// only by the caller, before the code is passed in.
const NameEntry arrayOrderings[] = {
    {0x0, "DW_ORD_row_major"},
    {0x1, "DW_ORD_col_major"},
};

// These codes tell whether one label value or a low and high pair follows in a discriminant list,
// so the name describes the layout of the following data, not a value.
const NameEntry discriminants[] = {
    {0x0, "DW_DSC_label"},
    {0x1, "DW_DSC_range"},
};

// Opcode 0 is absent because in a line program it introduces an extended opcode, which has its own
// table. Special opcodes start at the opcode_base given in the program's header, so the caller has
// to compare with that first: with an opcode_base of 10, byte 0xa is a special opcode, yet this
// table would name it DW_LNS_set_prologue_end.
const NameEntry lineStandardOpcodes[] = {
    {0x1, "DW_LNS_copy"},
    {0x2, "DW_LNS_advance_pc"},
    {0x3, "DW_LNS_advance_line"},
    {0x4, "DW_LNS_set_file"},
    {0x5, "DW_LNS_set_column"},
    {0x6, "DW_LNS_negate_stmt"},
    {0x7, "DW_LNS_set_basic_block"},
    {0x8, "DW_LNS_const_add_pc"},
    {0x9, "DW_LNS_fixed_advance_pc"},
    {0xa, "DW_LNS_set_prologue_end"},
    {0xb, "DW_LNS_set_epilogue_begin"},
    {0xc, "DW_LNS_set_isa"},
};

// Numbered apart from the standard opcodes: 0x1 ends a sequence here but is DW_LNS_copy there. The
// code to look up is the byte after the zero byte and the length, not the zero itself.
const NameEntry lineExtendedOpcodes[] = {
    {0x1, "DW_LNE_end_sequence"}, {0x2, "DW_LNE_set_address"}, {0x3, "DW_LNE_define_file"},
    {0x80, "DW_LNE_lo_user"},     {0xff, "DW_LNE_hi_user"},
};

// Covers the entry types of .debug_macinfo. A zero type byte ends a list there and has no row, so
// a dump loop should stop on it before it asks for a name.
const NameEntry macinfoTypes[] = {
    {0x1, "DW_MACINFO_define"},   {0x2, "DW_MACINFO_undef"},       {0x3, "DW_MACINFO_start_file"},
    {0x4, "DW_MACINFO_end_file"}, {0xff, "DW_MACINFO_vendor_ext"},
};

// The last three rows are primary instructions, which sit in the top two bits of the byte and
// leave the low six for an operand. The rows below 0x40 have those top bits clear and use the low
// six bits as the instruction code. Both kinds fit in one table because their values do not
// overlap.
const NameEntry callFrameInstructions[] = {
    {0x0, "DW_CFA_extended"},
    {0x1, "DW_CFA_set_loc"},
    {0x2, "DW_CFA_advance_loc1"},
    {0x3, "DW_CFA_advance_loc2"},
    {0x4, "DW_CFA_advance_loc4"},
    {0x5, "DW_CFA_offset_extended"},
    {0x6, "DW_CFA_restore_extended"},
    {0x7, "DW_CFA_undefined"},
    {0x8, "DW_CFA_same_value"},
    {0x9, "DW_CFA_register"},
    {0xa, "DW_CFA_remember_state"},
    {0xb, "DW_CFA_restore_state"},
    {0xc, "DW_CFA_def_cfa"},
    {0xd, "DW_CFA_def_cfa_register"},
    {0xe, "DW_CFA_def_cfa_offset"},
    {0xf, "DW_CFA_def_cfa_expression"},
    {0x10, "DW_CFA_expression"},
    {0x11, "DW_CFA_offset_extended_sf"},
    {0x12, "DW_CFA_def_cfa_sf"},
    {0x13, "DW_CFA_def_cfa_offset_sf"},
    {0x14, "DW_CFA_val_offset"},
    {0x15, "DW_CFA_val_offset_sf"},
    {0x16, "DW_CFA_val_expression"},
    {0x1c, "DW_CFA_def_lo_user"},
    {0x1d, "DW_CFA_MIPS_advance_loc8"},
    {0x2d, "DW_CFA_GNU_window_save"},
    {0x2e, "DW_CFA_GNU_args_size"},
    {0x2f, "DW_CFA_GNU_negative_offset_extended"},
    {0x3f, "DW_CFA_def_hi_user"},
    {0x40, "DW_CFA_advance_loc"},
    {0x80, "DW_CFA_offset"},
    {0xc0, "DW_CFA_restore"},
};
// Zero has no row: in the entry tree it marks the end of a list of siblings and is not a tag. The
// standard codes also have holes, such as 0x6 and 0x7, which print as unexpected. From 0x4080 on
// the rows are vendor tags, each matched by its exact value.
const NameEntry tags[] = {
    {0x1, "DW_TAG_array_type"},
    {0x2, "DW_TAG_class_type"},
    {0x3, "DW_TAG_entry_point"},
    {0x4, "DW_TAG_enumeration_type"},
    {0x5, "DW_TAG_formal_parameter"},
    {0x8, "DW_TAG_imported_declaration"},
    {0xa, "DW_TAG_label"},
    {0xb, "DW_TAG_lexical_block"},
    {0xd, "DW_TAG_member"},
    {0xf, "DW_TAG_pointer_type"},
    {0x10, "DW_TAG_reference_type"},
    {0x11, "DW_TAG_compile_unit"},
    {0x12, "DW_TAG_string_type"},
    {0x13, "DW_TAG_structure_type"},
    {0x15, "DW_TAG_subroutine_type"},
    {0x16, "DW_TAG_typedef"},
    {0x17, "DW_TAG_union_type"},
    {0x18, "DW_TAG_unspecified_parameters"},
    {0x19, "DW_TAG_variant"},
    {0x1a, "DW_TAG_common_block"},
    {0x1b, "DW_TAG_common_inclusion"},
    {0x1c, "DW_TAG_inheritance"},
    {0x1d, "DW_TAG_inlined_subroutine"},
    {0x1e, "DW_TAG_module"},
    {0x1f, "DW_TAG_ptr_to_member_type"},
    {0x20, "DW_TAG_set_type"},
    {0x21, "DW_TAG_subrange_type"},
    {0x22, "DW_TAG_with_stmt"},
    {0x23, "DW_TAG_access_declaration"},
    {0x24, "DW_TAG_base_type"},
    {0x25, "DW_TAG_catch_block"},
    {0x26, "DW_TAG_const_type"},
    {0x27, "DW_TAG_constant"},
    {0x28, "DW_TAG_enumerator"},
    {0x29, "DW_TAG_file_type"},
    {0x2a, "DW_TAG_friend"},
    {0x2b, "DW_TAG_namelist"},
    {0x2c, "DW_TAG_namelist_item"},
    {0x2d, "DW_TAG_packed_type"},
    {0x2e, "DW_TAG_subprogram"},
    {0x2f, "DW_TAG_template_type_parameter"},
    {0x30, "DW_TAG_template_value_parameter"},
    {0x31, "DW_TAG_thrown_type"},
    {0x32, "DW_TAG_try_block"},
    {0x33, "DW_TAG_variant_part"},
    {0x34, "DW_TAG_variable"},
    {0x35, "DW_TAG_volatile_type"},
    {0x36, "DW_TAG_dwarf_procedure"},
    {0x37, "DW_TAG_restrict_type"},
    {0x38, "DW_TAG_interface_type"},
    {0x39, "DW_TAG_namespace"},
    {0x3a, "DW_TAG_imported_module"},
    {0x3b, "DW_TAG_unspecified_type"},
    {0x3c, "DW_TAG_partial_unit"},
    {0x3d, "DW_TAG_imported_unit"},
    {0x3e, "DW_TAG_mutable_type"},
    {0x3f, "DW_TAG_condition"},
    {0x40, "DW_TAG_shared_type"},
    {0x41, "DW_TAG_type_unit"},
    {0x42, "DW_TAG_rvalue_reference_type"},
    {0x43, "DW_TAG_template_alias"},
    {0x44, "DW_TAG_coarray_type"},
    {0x45, "DW_TAG_generic_subrange"},
    {0x46, "DW_TAG_dynamic_type"},
    {0x47, "DW_TAG_atomic_type"},
    {0x48, "DW_TAG_call_site"},
    {0x49, "DW_TAG_call_site_parameter"},
    {0x4a, "DW_TAG_skeleton_unit"},
    {0x4b, "DW_TAG_immutable_type"},
    {0x4080, "DW_TAG_lo_user"},
    {0x4081, "DW_TAG_MIPS_loop"},
    {0x4101, "DW_TAG_format_label"},
    {0x4102, "DW_TAG_function_template"},
    {0x4103, "DW_TAG_class_template"},
    {0x4104, "DW_TAG_GNU_BINCL"},
    {0x4105, "DW_TAG_GNU_EINCL"},
    {0x4106, "DW_TAG_GNU_template_template_param"},
    {0x4107, "DW_TAG_GNU_template_parameter_pack"},
    {0x4108, "DW_TAG_GNU_formal_parameter_pack"},
    {0x4109, "DW_TAG_GNU_call_site"},
    {0x410a, "DW_TAG_GNU_call_site_parameter"},
    {0xffff, "DW_TAG_hi_user"},
};
// Some attributes have both a standard row and an older vendor row, such as DW_AT_linkage_name at
// 0x6e and DW_AT_MIPS_linkage_name at 0x2007. They stay separate so that a dump shows which code
// the file really holds. The pair of zeros that ends an attribute list in an abbreviation has no
// row.
const NameEntry attributes[] = {
    {0x1, "DW_AT_sibling"},
    {0x2, "DW_AT_location"},
    {0x3, "DW_AT_name"},
    {0x9, "DW_AT_ordering"},
    {0xa, "DW_AT_subscr_data"},
    {0xb, "DW_AT_byte_size"},
    {0xc, "DW_AT_bit_offset"},
    {0xd, "DW_AT_bit_size"},
    {0xf, "DW_AT_element_list"},
    {0x10, "DW_AT_stmt_list"},
    {0x11, "DW_AT_low_pc"},
    {0x12, "DW_AT_high_pc"},
    {0x13, "DW_AT_language"},
    {0x14, "DW_AT_member"},
    {0x15, "DW_AT_discr"},
    {0x16, "DW_AT_discr_value"},
    {0x17, "DW_AT_visibility"},
    {0x18, "DW_AT_import"},
    {0x19, "DW_AT_string_length"},
    {0x1a, "DW_AT_common_reference"},
    {0x1b, "DW_AT_comp_dir"},
    {0x1c, "DW_AT_const_value"},
    {0x1d, "DW_AT_containing_type"},
    {0x1e, "DW_AT_default_value"},
    {0x20, "DW_AT_inline"},
    {0x21, "DW_AT_is_optional"},
    {0x22, "DW_AT_lower_bound"},
    {0x25, "DW_AT_producer"},
    {0x27, "DW_AT_prototyped"},
    {0x2a, "DW_AT_return_addr"},
    {0x2c, "DW_AT_start_scope"},
    {0x2e, "DW_AT_stride_size"},
    {0x2f, "DW_AT_upper_bound"},
    {0x31, "DW_AT_abstract_origin"},
    {0x32, "DW_AT_accessibility"},
    {0x33, "DW_AT_address_class"},
    {0x34, "DW_AT_artificial"},
    {0x35, "DW_AT_base_types"},
    {0x36, "DW_AT_calling_convention"},
    {0x37, "DW_AT_count"},
    {0x38, "DW_AT_data_member_location"},
    {0x39, "DW_AT_decl_column"},
    {0x3a, "DW_AT_decl_file"},
    {0x3b, "DW_AT_decl_line"},
    {0x3c, "DW_AT_declaration"},
    {0x3d, "DW_AT_discr_list"},
    {0x3e, "DW_AT_encoding"},
    {0x3f, "DW_AT_external"},
    {0x40, "DW_AT_frame_base"},
    {0x41, "DW_AT_friend"},
    {0x42, "DW_AT_identifier_case"},
    {0x43, "DW_AT_macro_info"},
    {0x44, "DW_AT_namelist_item"},
    {0x45, "DW_AT_priority"},
    {0x46, "DW_AT_segment"},
    {0x47, "DW_AT_specification"},
    {0x48, "DW_AT_static_link"},
    {0x49, "DW_AT_type"},
    {0x4a, "DW_AT_use_location"},
    {0x4b, "DW_AT_variable_parameter"},
    {0x4c, "DW_AT_virtuality"},
    {0x4d, "DW_AT_vtable_elem_location"},
    {0x4e, "DW_AT_allocated"},
    {0x4f, "DW_AT_associated"},
    {0x50, "DW_AT_data_location"},
    {0x51, "DW_AT_stride"},
    {0x52, "DW_AT_entry_pc"},
    {0x53, "DW_AT_use_UTF8"},
    {0x54, "DW_AT_extension"},
    {0x55, "DW_AT_ranges"},
    {0x56, "DW_AT_trampoline"},
    {0x57, "DW_AT_call_column"},
    {0x58, "DW_AT_call_file"},
    {0x59, "DW_AT_call_line"},
    {0x5a, "DW_AT_description"},
    {0x5b, "DW_AT_binary_scale"},
    {0x5c, "DW_AT_decimal_scale"},
    {0x5d, "DW_AT_small"},
    {0x5e, "DW_AT_decimal_sign"},
    {0x5f, "DW_AT_digit_count"},
    {0x60, "DW_AT_picture_string"},
    {0x61, "DW_AT_mutable"},
    {0x62, "DW_AT_threads_scaled"},
    {0x63, "DW_AT_explicit"},
    {0x64, "DW_AT_object_pointer"},
    {0x65, "DW_AT_endianity"},
    {0x66, "DW_AT_elemental"},
    {0x67, "DW_AT_pure"},
    {0x68, "DW_AT_recursive"},
    {0x69, "DW_AT_signature"},
    {0x6a, "DW_AT_main_subprogram"},
    {0x6b, "DW_AT_main_data_bit_offset"},
    {0x6c, "DW_AT_const_expr"},
    {0x6d, "DW_AT_enum_class"},
    {0x6e, "DW_AT_linkage_name"},
    {0x6f, "DW_AT_string_length_bit_size"},
    {0x70, "DW_AT_string_length_byte_size"},
    {0x71, "DW_AT_rank"},
    {0x72, "DW_AT_str_offsets_base"},
    {0x73, "DW_AT_addr_base"},
    {0x74, "DW_AT_rnglists_base"},
    {0x76, "DW_AT_dwo_name"},
    {0x77, "DW_AT_reference"},
    {0x78, "DW_AT_rvalue_reference"},
    {0x79, "DW_AT_macros"},
    {0x7a, "DW_AT_call_all_calls"},
    {0x7b, "DW_AT_call_all_source_calls"},
    {0x7c, "DW_AT_call_all_tail_calls"},
    {0x7d, "DW_AT_call_return_pc"},
    {0x7e, "DW_AT_call_value"},
    {0x7f, "DW_AT_call_origin"},
    {0x80, "DW_AT_call_parameter"},
    {0x81, "DW_AT_call_pc"},
    {0x82, "DW_AT_call_tail_call"},
    {0x83, "DW_AT_call_target"},
    {0x84, "DW_AT_call_target_clobbered"},
    {0x85, "DW_AT_call_data_location"},
    {0x86, "DW_AT_call_data_value"},
    {0x87, "DW_AT_noreturn"},
    {0x88, "DW_AT_alignment"},
    {0x89, "DW_AT_export_symbols"},
    {0x8a, "DW_AT_deleted"},
    {0x8b, "DW_AT_defaulted"},
    {0x8c, "DW_AT_loclists_base"},
    {0x2000, "DW_AT_lo_user"},
    {0x2001, "DW_AT_MIPS_fde"},
    {0x2002, "DW_AT_MIPS_loop_begin"},
    {0x2003, "DW_AT_MIPS_tail_loop_begin"},
    {0x2004, "DW_AT_MIPS_epilog_begin"},
    {0x2005, "DW_AT_MIPS_loop_unroll_factor"},
    {0x2006, "DW_AT_MIPS_software_pipeline_depth"},
    {0x2007, "DW_AT_MIPS_linkage_name"},
    {0x2008, "DW_AT_MIPS_stride"},
    {0x2009, "DW_AT_MIPS_abstract_name"},
    {0x200a, "DW_AT_MIPS_clone_origin"},
    {0x200b, "DW_AT_MIPS_has_inlines"},
    {0x200c, "DW_AT_MIPS_stride_byte"},
    {0x200d, "DW_AT_MIPS_stride_elem"},
    {0x200e, "DW_AT_MIPS_ptr_dopetype"},
    {0x200f, "DW_AT_MIPS_allocatable_dopetype"},
    {0x2010, "DW_AT_MIPS_assumed_shape_dopetype"},
    {0x2011, "DW_AT_MIPS_assumed_size"},
    {0x2101, "DW_AT_sf_names"},
    {0x2102, "DW_AT_src_info"},
    {0x2103, "DW_AT_mac_info"},
    {0x2104, "DW_AT_src_coords"},
    {0x2105, "DW_AT_body_begin"},
    {0x2106, "DW_AT_body_end"},
    {0x2107, "DW_AT_GNU_vector"},
    {0x2108, "DW_AT_GNU_guarded_by"},
    {0x2109, "DW_AT_GNU_pt_guarded_by"},
    {0x210a, "DW_AT_GNU_guarded"},
    {0x210b, "DW_AT_GNU_pt_guarded"},
    {0x210c, "DW_AT_GNU_locks_excluded"},
    {0x210d, "DW_AT_GNU_exclusive_locks_required"},
    {0x210e, "DW_AT_GNU_shared_locks_required"},
    {0x210f, "DW_AT_GNU_odr_signature"},
    {0x2110, "DW_AT_GNU_template_name"},
    {0x2111, "DW_AT_GNU_call_site_value"},
    {0x2112, "DW_AT_GNU_call_site_data_value"},
    {0x2113, "DW_AT_GNU_call_site_target"},
    {0x2114, "DW_AT_GNU_call_site_target_clobbered"},
    {0x2115, "DW_AT_GNU_tail_call"},
    {0x2116, "DW_AT_GNU_all_tail_call_sites"},
    {0x2117, "DW_AT_GNU_all_call_sites"},
    {0x2118, "DW_AT_GNU_all_source_call_sites"},
    {0x2119, "DW_AT_GNU_macros"},
    {0x2130, "DW_AT_GNU_dwo_name"},
    {0x2131, "DW_AT_GNU_dwo_id"},
    {0x2132, "DW_AT_GNU_ranges_base"},
    {0x2133, "DW_AT_GNU_addr_base"},
    {0x2134, "DW_AT_GNU_pubnames"},
    {0x2135, "DW_AT_GNU_pubtypes"},
    {0x3fe1, "DW_AT_APPLE_optimized"},
    {0x3fe2, "DW_AT_APPLE_flags"},
    {0x3fe3, "DW_AT_APPLE_isa"},
    {0x3fe4, "DW_AT_APPLE_block"},
    {0x3fe5, "DW_AT_APPLE_major_runtime_vers"},
    {0x3fe6, "DW_AT_APPLE_runtime_class"},
    {0x3fff, "DW_AT_hi_user"},
};
// A form tells how an attribute's value is encoded, so a reader that meets an unlisted form cannot
// tell how many bytes to skip. The fallback gives the dump a text to show; it does not make the
// value readable. Code 0x2 has no row.
const NameEntry forms[] = {
    {0x1, "DW_FORM_addr"},
    {0x3, "DW_FORM_block2"},
    {0x4, "DW_FORM_block4"},
    {0x5, "DW_FORM_data2"},
    {0x6, "DW_FORM_data4"},
    {0x7, "DW_FORM_data8"},
    {0x8, "DW_FORM_string"},
    {0x9, "DW_FORM_block"},
    {0xa, "DW_FORM_block1"},
    {0xb, "DW_FORM_data1"},
    {0xc, "DW_FORM_flag"},
    {0xd, "DW_FORM_sdata"},
    {0xe, "DW_FORM_strp"},
    {0xf, "DW_FORM_udata"},
    {0x10, "DW_FORM_ref_addr"},
    {0x11, "DW_FORM_ref1"},
    {0x12, "DW_FORM_ref2"},
    {0x13, "DW_FORM_ref4"},
    {0x14, "DW_FORM_ref8"},
    {0x15, "DW_FORM_ref_udata"},
    {0x16, "DW_FORM_indirect"},
    {0x17, "DW_FORM_sec_offset"},
    {0x18, "DW_FORM_exprloc"},
    {0x19, "DW_FORM_flag_present"},
    {0x1a, "DW_FORM_strx"},
    {0x1b, "DW_FORM_addrx"},
    {0x1c, "DW_FORM_ref_sup4"},
    {0x1d, "DW_FORM_strp_sup"},
    {0x1e, "DW_FORM_data16"},
    {0x1f, "DW_FORM_line_strp"},
    {0x20, "DW_FORM_ref_sig8"},
    {0x21, "DW_FORM_implicit_const"},
    {0x22, "DW_FORM_loclistx"},
    {0x23, "DW_FORM_rnglistx"},
    {0x24, "DW_FORM_ref_sup8"},
    {0x25, "DW_FORM_strx1"},
    {0x26, "DW_FORM_strx2"},
    {0x27, "DW_FORM_strx3"},
    {0x28, "DW_FORM_strx4"},
    {0x29, "DW_FORM_addrx1"},
    {0x2a, "DW_FORM_addrx2"},
    {0x2b, "DW_FORM_addrx3"},
    {0x2c, "DW_FORM_addrx4"},
    {0x1f01, "DW_FORM_GNU_addr_index"},
    {0x1f02, "DW_FORM_GNU_str_index"},
    {0x1f20, "DW_FORM_GNU_ref_alt"},
    {0x1f21, "DW_FORM_GNU_strp_alt"},
};
// This is a flag byte in an abbreviation, yet it goes through a table like the others, so a byte
// such as 0x2 is reported as unexpected and not taken for yes.
const NameEntry childrenValues[] = {
    {0x0, "DW_CHILDREN_no"},
    {0x1, "DW_CHILDREN_yes"},
};
// Taking the table by reference to an array lets the compiler deduce N for each table, so adding a
// row needs no count to be updated. Passing a plain pointer would not compile. The scan is linear,
// which suits the printing of dumps. The fallback word must not point into dwarfNameBuffer,
// because snprintf may not read from the buffer it writes.
template <size_t N> const char* lookup(const NameEntry (&table)[N], const char* fallbackWord, int code)
{
    // Zero is compared like any other code, so a table has to list it if it is valid.
    for (const NameEntry& entry : table) {
        // The conversion avoids a comparison of signed with unsigned and gives a negative code a
        // defined value: -1 becomes 0xffffffff, which no table lists.
        if (entry.code == unsigned(code))
            return entry.name;
    }
    // For dwarfVisibilityName(9) this writes "unexpected DW_VIS 0x9". snprintf bounds the write by
    // the array size and terminates the text even if it had to cut it.
    std::snprintf(dwarfNameBuffer, sizeof dwarfNameBuffer, "%s 0x%x", fallbackWord, unsigned(code));
    // Hands out the shared buffer itself, so the next unlisted code in any family overwrites what
    // this pointer shows.
    return dwarfNameBuffer;
}

} // namespace

// Names the opcode byte alone. Operands that follow it, such as the offset of a breg operation,
// are left to the caller.
const char* dwarfOperationName(int code)
{
    return lookup(operations, "unexpected DW_OP", code);
}

const char* dwarfBaseTypeEncodingName(int code)
{
    return lookup(baseTypeEncodings, "unexpected DW_ATE", code);
}

const char* dwarfDecimalSignName(int code)
{
    return lookup(decimalSigns, "unexpected DW_DS", code);
}

const char* dwarfEndianityName(int code)
{
    return lookup(endianities, "unexpected DW_END", code);
}

const char* dwarfAccessibilityName(int code)
{
    return lookup(accessibilities, "unexpected DW_ACCESS", code);
}

const char* dwarfVirtualityName(int code)
{
    return lookup(virtualities, "unexpected DW_VIRTUALITY", code);
}

const char* dwarfVisibilityName(int code)
{
    return lookup(visibilities, "unexpected DW_VIS", code);
}

// Takes the whole language code. Cutting it to a byte first would turn 0x8001 into 0x1 and print
// DW_LANG_C89.
const char* dwarfLanguageName(int code)
{
    return lookup(languages, "unexpected DW_LANG", code);
}

const char* dwarfIdentifierCaseName(int code)
{
    return lookup(identifierCases, "unexpected DW_ID", code);
}

const char* dwarfCallingConventionName(int code)
{
    return lookup(callingConventions, "unexpected DW_CC", code);
}

const char* dwarfInlineName(int code)
{
    return lookup(inlineCodes, "unexpected DW_INL", code);
}

const char* dwarfArrayOrderingName(int code)
{
    return lookup(arrayOrderings, "unexpected DW_ORD", code);
}

const char* dwarfDiscriminantName(int code)
{
    return lookup(discriminants, "unexpected DW_DSC", code);
}

// Expects a byte already known to be a standard opcode, that is, above 0 and below the line
// program's opcode_base.
const char* dwarfLineStandardOpcodeName(int code)
{
    return lookup(lineStandardOpcodes, "unexpected DW_LNS", code);
}

const char* dwarfLineExtendedOpcodeName(int code)
{
    return lookup(lineExtendedOpcodes, "unexpected DW_LNE", code);
}

const char* dwarfMacinfoName(int code)
{
    return lookup(macinfoTypes, "unexpected DW_MACINFO", code);
}

// A caller keeps the top two bits when they are not both clear, so 0x86 becomes 0x80 and prints as
// DW_CFA_offset; unmasked it would print "unexpected DW_CFA 0x86". When both are clear the byte
// goes in whole, since masking 0x0e with 0xc0 would leave 0 and name the wrong instruction.
const char* dwarfCallFrameInstructionName(int code)
{
    return lookup(callFrameInstructions, "unexpected DW_CFA", code);
}

// Takes uint32_t, unlike the functions above. The cast to int here and the one back to unsigned in
// lookup cancel out, so a code such as 0xffffffff still prints as 0xffffffff.
const char* dwarfTagName(uint32_t code)
{
    return lookup(tags, "unexpected DW_TAG", int(code));
}

// Vendor attributes lie from 0x2000 up, so the code must not be cut to a byte: 0x2007 would become
// 0x7.
const char* dwarfAttributeName(uint32_t code)
{
    return lookup(attributes, "unexpected DW_AT", int(code));
}

// Names the form code as given. For DW_FORM_indirect the actual form is stored with the value, so
// a caller that wants its name has to look that one up separately.
const char* dwarfFormName(uint32_t code)
{
    return lookup(forms, "unexpected DW_FORM", int(code));
}

// The value is printed in hexadecimal like the codes, so a wrong flag byte of 255 appears as
// "unexpected DW_CHILDREN 0xff".
const char* dwarfChildrenName(uint32_t value)
{
    return lookup(childrenValues, "unexpected DW_CHILDREN", int(value));
}

// Music time: rows, QUOB_ROWS_PER_SECOND of them a second, in patterns of
// QUOB_ROWS_PER_PATTERN; every clock, tool and readout takes its rates from
// here. And a row as text, the one way every program writes and reads it.
//
// A row is written "P:R", pattern P and row R within it, or as a plain row.
// The tracks' text keys whole rows (pattern from 0, row 0 to 63, within the
// int range); a row of the music may fall between two, "72:04.5" or "4612.5".
// A range of rows is "FROM..TO".
#pragma once
#include <string>

constexpr double QUOB_ROWS_PER_SECOND = 25.0;
enum { QUOB_ROWS_PER_PATTERN = 64 };

// "P:RR"; a row below 0 plain.
std::string sync_format_row(int row);
// "P:RR.RR", rounded to hundredths first (63.999 is 1:00.00, not 0:64.00).
std::string sync_format_fractional_row(double row);

// A whole row, as the tracks' text keys it; on an error returns false with
// the reason in why.
bool sync_parse_row(const std::string& word, int* row, std::string* why);
// A row of the music: "P:R" with P and R any numbers ("72:04.5"), or a plain
// row, finite; on an error returns false with the reason in why.
bool sync_parse_fractional_row(const std::string& word, double* row, std::string* why);
// The two rows of "FROM..TO" as words: what stands before and after its first
// "..". False when there is none.
bool sync_split_range(const std::string& word, std::string* from, std::string* to);

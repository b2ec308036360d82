// Joining segments made with --segment K/N into one file without encoding the
// video again: the segments' video packets are copied one after another, and
// the soundtrack of the whole span is written beside them as a capture made
// in one go writes it (sound encoders prime each file, so sound cut at the
// segments' edges would not join seamlessly).
#pragma once
#include "capture_job.h"

// Joins job.inputs, in the order of their frames, into job.output. Returns
// the exit status: 0; 1 on a failure or while another run writes the file; 2
// when the files are not consecutive segments of one capture, or not all of
// it without job.partial, or the file's name cannot be written.
int captureJoin(const CaptureJob& job);

/*
 * Turns the result of an algorithm file check into the one message shown when a file is refused.
 * Each message names the fault with its byte counts and ends with the same "Nothing was sent."
 * sentence.
 */
#include "frontend/AlgorithmFileText.h"

using varkunda::protocol::AlgorithmFileFault;

namespace {

// "1 byte", "45 bytes".
QString ByteCount(std::size_t count) {
    // Only a count of exactly 1 takes the singular: 0 gives "0 bytes", 1 gives "1 byte".
    return count == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(count);
}

}  // namespace

QString AlgorithmFileRefusalText(const varkunda::protocol::AlgorithmFileCheck& check) {
    using namespace varkunda::protocol;
    const QString notSent = QStringLiteral(" Nothing was sent.");
    // A check that carries no fault is worded as an empty file.
    switch (check.fault.value_or(AlgorithmFileFault::Empty)) {
        case AlgorithmFileFault::Empty:
            return QStringLiteral("The effect file is empty.") + notSent;
        case AlgorithmFileFault::TooLarge:
            return QStringLiteral(
                       "The effect file holds %1, more than the %2 an algorithm upload can "
                       "hold.")
                       .arg(ByteCount(check.size), ByteCount(kAlgorithmMessageLimit)) +
                   notSent;
        case AlgorithmFileFault::TooShort:
            return QStringLiteral(
                       "The effect file holds %1, fewer than the %2 of an algorithm upload's "
                       "header and parameter addresses.")
                       .arg(ByteCount(check.size), ByteCount(kAlgorithmMessageMinimum)) +
                   notSent;
        case AlgorithmFileFault::NotAnUpload:
            return QStringLiteral(
                       "The effect file is not an algorithm upload: its first byte "
                       "is not 00.") +
                   notSent;
        case AlgorithmFileFault::LengthMismatch:
            return QStringLiteral("The effect file holds %1, but its length field says %2.")
                       .arg(ByteCount(check.size), ByteCount(check.lengthField)) +
                   notSent;
    }
    // Reached only for a fault value outside the listed cases, which leaves only the closing
    // sentence.
    return notSent;
}

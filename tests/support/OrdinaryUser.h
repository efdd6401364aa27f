#pragma once

#include <cstdint>
#include <functional>

/// Runs the body in a child process, whose failed expectations fail the test and whose skip skips it. For whatever
/// changes a process for good. The test must not have started any threads.
void inChildProcess(const std::function<void()>& body);

/// Runs the body without root's privileges. Under root, the scratch folder is handed to an unprivileged user, who
/// runs the body in a child process.
void asOrdinaryUser(const std::function<void()>& body);

/// Runs the body in a child process that may mount file systems which nobody else sees, or skips the test aloud.
void withPrivateMounts(const std::function<void()>& body);

/// Whether this process runs the body of `withPrivateMounts`, so that what it mounts stays its own.
bool hasPrivateMounts();

/// The user that `asOrdinaryUser` runs as.
std::uint32_t ordinaryUserId();

/// Runs the body with the ordinary user's identity, and then takes root's back: for a test that mounts and unmounts in
/// between. The first call hands the scratch folder, as it is then, to that user.
void actingAsOrdinaryUser(const std::function<void()>& body);

/// A second unprivileged user, for tests of what one user may do to another's files.
std::uint32_t secondUserId();

/// Runs the body with the second user's identity, and then takes back the identity it had: from root, or from inside
/// `actingAsOrdinaryUser`. Only root can; a test that needs it skips aloud otherwise.
void actingAsSecondUser(const std::function<void()>& body);

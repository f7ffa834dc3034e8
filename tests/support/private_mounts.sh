# Sourced first by a test that lays folders over the system's and runs as an
# unprivileged user: without root it is skipped (exit 77); with root it runs
# again in a private mount namespace, so nothing it mounts is seen outside.
if [[ $(id -u) -ne 0 ]]; then
    echo "SKIP: needs root for a private mount namespace and an unprivileged test user"
    exit 77
fi
if [[ -z ${ORINTHAL_PRIVATE_MOUNTS:-} ]]; then
    ORINTHAL_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

# Sourced by the test scripts that start programs in the background.
#
#   on_exit FUNCTION   FUNCTION runs when the script ends, in the script's
#                      own shell only
#
# A job started with & is a copy of the script's shell until it execs the
# program, and bash runs the inherited EXIT trap in a copy that a signal ends
# in that moment: a job stopped at once would remove the work folder and stop
# the X server under the script that is still using them.
on_exit() {
    _on_exit_function=$1
    trap '[[ $BASHPID == "$$" ]] && "$_on_exit_function"' EXIT
}

# Source this: an environment of its own for trying confab-host (nothing of the user's).
#   QA_HOME=/tmp/qa-x . tests/qa/env.sh
QA_HOME=${QA_HOME:-/tmp/confab-qa}
QA_TREE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mkdir -p "$QA_HOME/config" "$QA_HOME/data" "$QA_HOME/runtime"
chmod 700 "$QA_HOME/runtime"
export XDG_CONFIG_HOME=$QA_HOME/config XDG_DATA_HOME=$QA_HOME/data XDG_RUNTIME_DIR=$QA_HOME/runtime
export CONFAB_REGISTRY=$QA_HOME/registry.db
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
HOSTBIN=$QA_TREE/build/host/confab-host

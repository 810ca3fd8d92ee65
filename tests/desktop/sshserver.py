"""A private OpenSSH server on 127.0.0.1 for the publishing tests: its own
config, host key and authorized key in a temporary folder, SFTP only, signed
into by key as the account running the tests. No system service is used."""

import getpass
import os
import socket
import subprocess
import tempfile
import time

PORT_ATTEMPTS = 3


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listening(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


class SshServer:
    """sshd with internal-sftp; files land under `files`, a folder of the
    server's own temporary folder, as absolute paths."""

    def __init__(self, parent):
        self.root = tempfile.mkdtemp(prefix="sshd.", dir=parent)
        self.files = os.path.join(self.root, "files")
        os.makedirs(self.files)
        self.host_key = os.path.join(self.root, "host_ed25519")
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", self.host_key],
                       check=True)
        self.authorized = os.path.join(self.root, "authorized_keys")
        open(self.authorized, "w").close()
        self.user = getpass.getuser()
        self.port = 0
        self.process = None
        self.log_path = os.path.join(self.root, "sshd.log")

    def authorize(self, public_key_file):
        with open(public_key_file) as key, open(self.authorized, "a") as out:
            out.write(key.read())

    def fingerprint(self):
        """The host key's type and fingerprint as `ssh-keygen -lf` prints them:
        ("ED25519", "SHA256:…")."""
        line = subprocess.run(["ssh-keygen", "-lf", self.host_key + ".pub"], check=True,
                              capture_output=True, text=True).stdout.split()
        return line[-1].strip("()"), line[1]

    def start(self):
        # As root, sshd insists on its privilege separation folder, which only
        # the openssh-server service makes.
        if os.geteuid() == 0:
            os.makedirs("/run/sshd", exist_ok=True)
        for _ in range(PORT_ATTEMPTS):
            self.port = free_port()
            if self._launch():
                return
        raise RuntimeError("sshd did not start: " + self.log())

    def _launch(self):
        config = os.path.join(self.root, "sshd_config")
        with open(config, "w") as f:
            f.write(f"ListenAddress 127.0.0.1:{self.port}\n"
                    f"HostKey {self.host_key}\n"
                    f"PidFile {os.path.join(self.root, 'sshd.pid')}\n"
                    f"AuthorizedKeysFile {self.authorized}\n"
                    "StrictModes no\n"
                    "UsePAM no\n"
                    "PermitRootLogin yes\n"
                    "PasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\n"
                    "PubkeyAuthentication yes\n"
                    "Subsystem sftp internal-sftp\n"
                    "ForceCommand internal-sftp\n")
        log = open(self.log_path, "a")
        self.process = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config],
                                        stdout=log, stderr=subprocess.STDOUT)
        log.close()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                return False  # lost the race for the port
            if listening(self.port):
                # One that lost the race exits at once, while the connection
                # may have reached whoever took the port.
                time.sleep(0.15)
                return self.process.poll() is None
            time.sleep(0.02)
        self.stop()
        return False

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
